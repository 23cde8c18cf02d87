// Two copies of the program on one data directory: the second finds the data
// file held for writing, opens it read-only (67), can read it, and is refused
// (with a code) before it writes anything; it neither reads nor removes the
// first one's change marker. While the first one writes, the second reads
// what is on the disk, without stopping.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/posix/posix_files.h"
#include "platform/services.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/halt.h"
#include "storage/real_directory_world.h"
#include "storage/record.h"
#include "storage/record_ops.h"

namespace storage {
namespace {

class SharedDataFileTest : public RealDirectoryWorld {
 protected:
  SharedDataFileTest() : RealDirectoryWorld("shared_data") {}

  // Runs `check` in a second process with its own engine; returns its exit
  // code (0 = every check held).
  int in_second_program(const std::function<int()>& check) {
    pid_t pid = fork();
    if (pid == 0) {
      engine() = Engine{};  // the parent's handles, dropped without touching its files
      platform::PosixFiles other(dir_);
      platform::Services s;
      s.files = &other;
      s.clock = &clock_;
      platform::ServicesScope scope(s);
      _exit(check());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }

  static int stop_code(const std::function<void()>& fn, const std::string& text) {
    try {
      fn();
    } catch (const ProgramHalt& h) {
      return h.text == text ? h.code : -2;
    }
    return -1;
  }
};

TEST_F(SharedDataFileTest, SecondProgramReadsButCannotWrite) {
  ASSERT_EQ(CREATE(CATEGORY), 0);
  globals().record(FileId::kCategory).set_string(CAT_CATEGORY, "TOOLS");
  ASSERT_EQ(ADD(CATEGORY), 0);
  const std::string data = dir_ + "/CATEGORY.DAT";
  const std::string marker = dir_ + "/CATEGORY.DIRTY";
  ASSERT_TRUE(std::filesystem::exists(marker));
  const auto size = std::filesystem::file_size(data);

  EXPECT_EQ(in_second_program([&] {
              if (OPEN(CATEGORY) != 67 || ERROR_TEXT() != "FILE OPENED READ-ONLY") return 1;
              SET(CAT_CAT_NAME);
              if (NEXT(CATEGORY) != 0 ||
                  globals().record(FileId::kCategory).get_string(CAT_CATEGORY) != "TOOLS     ")
                return 2;
              globals().record(FileId::kCategory).set_string(CAT_CATEGORY, "PAINT");
              if (ADD(CATEGORY) != 5 || ERROR_TEXT() != "ACCESS DENIED") return 3;
              if (GET(CATEGORY, 1) != 0) return 4;
              if (PUT(CATEGORY) != 5) return 5;
              if (DELETE(CATEGORY) != 5) return 6;
              if (stop_code([] { BUILD(CATEGORY); }, "ERROR IN BUILD") != 63) return 7;
              close_all();
              return 0;
            }),
            0);

  EXPECT_EQ(std::filesystem::file_size(data), size);
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_EQ(RECORDS(CAT_CAT_NAME), 1u);
  EXPECT_EQ(CLOSE(CATEGORY), 0);
  EXPECT_FALSE(std::filesystem::exists(marker));

  // Once the first program has let go, the second one writes.
  EXPECT_EQ(in_second_program([&] {
              if (OPEN(CATEGORY) != 0) return 1;
              globals().record(FileId::kCategory).set_string(CAT_CATEGORY, "PAINT");
              if (ADD(CATEGORY) != 0) return 2;
              close_all();
              return 0;
            }),
            0);
  EXPECT_EQ(RECORDS(CAT_CAT_NAME), 2u);
}

// One program adds categories in a scattered key order as fast as it can,
// for some seconds; the other reads the key in order, pass after pass. The
// reader never stops, every pass is in order without repeats, and holds every
// category whose ADD had returned before the pass began.
TEST_F(SharedDataFileTest, ReaderKeepsUpWithAWritingProgram) {
  constexpr int kCount = 1 << 20;  // more than the writer reaches
  auto name = [](int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%07d", static_cast<int>((int64_t{i} * 7919) % kCount));
    return std::string(text) + "   ";
  };
  ASSERT_EQ(CREATE(CATEGORY), 0);
  ASSERT_EQ(CLOSE(CATEGORY), 0);

  // The writer's progress (categories added), and its say that it is done.
  void* shared =
      mmap(nullptr, 2 * sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* added = new (shared) std::atomic<int>(-1);
  auto* stop = new (added + 1) std::atomic<int>(0);

  pid_t writer = fork();
  if (writer == 0) {
    engine() = Engine{};
    platform::PosixFiles own(dir_);
    platform::Services s;
    s.files = &own;
    s.clock = &clock_;
    platform::ServicesScope scope(s);
    int code = 0;
    try {
      if (OPEN(CATEGORY) != 0) _exit(1);
      added->store(0);
      for (int i = 0; i < kCount && !stop->load(); ++i) {
        globals().record(FileId::kCategory).set_string(CAT_CATEGORY, name(i));
        if (ADD(CATEGORY) != 0) _exit(2);
        added->store(i + 1);
      }
      close_all();
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  while (added->load() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  HaltHandler quiet = set_halt_handler(
      [](const ProgramHalt& h) { ADD_FAILURE() << "reader stopped: " << int{h.code} << " " << h.text; });
  int passes = 0, checked = 0;
  auto read_passes = [&] {
    ASSERT_EQ(OPEN(CATEGORY), kOpenedReadOnly);
    // Some seconds, and long enough for the key to grow a few levels (on a
    // slow disk each durable ADD takes a while).
    const auto start = std::chrono::steady_clock::now();
    auto going = [&] {
      const auto now = std::chrono::steady_clock::now();
      if (now > start + std::chrono::seconds(30)) return false;
      return now < start + std::chrono::seconds(3) || passes < 3 || checked < 300;
    };
    while (going()) {
      const int before = added->load();
      std::vector<std::string> seen;
      SET(CAT_CAT_NAME);
      while (NEXT(CATEGORY) == 0)
        seen.push_back(globals().record(FileId::kCategory).get_string(CAT_CATEGORY));
      ASSERT_TRUE(std::is_sorted(seen.begin(), seen.end()));
      ASSERT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
      const std::set<std::string> in_pass(seen.begin(), seen.end());
      for (int i = 0; i < before; ++i)
        ASSERT_TRUE(in_pass.count(name(i))) << "pass " << passes << " missed " << i;
      checked = before;
      ++passes;
    }
  };
  try {
    read_passes();
  } catch (const ProgramHalt&) {
  }
  set_halt_handler(quiet);
  stop->store(1);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_GE(passes, 3);
  EXPECT_GE(checked, 300) << "the writer added too little for the test to mean much";
  RecordProperty("passes", passes);
  RecordProperty("records_checked_in_last_pass", checked);
  munmap(shared, 2 * sizeof(std::atomic<int>));
}

}  // namespace
}  // namespace storage
