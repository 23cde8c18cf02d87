// Two copies of the program on one data directory: the second finds the data
// file held for writing, opens it read-only (67), can read it, and is stopped
// before it writes anything; it neither reads nor removes the first one's
// change marker.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/clock.h"
#include "platform/posix/posix_files.h"
#include "platform/services.h"
#include "storage/engine.h"
#include "storage/halt.h"
#include "storage/record.h"
#include "storage/record_ops.h"

namespace storage {
namespace {

class SharedDataFileTest : public testing::Test {
 protected:
  SharedDataFileTest() : previous_(set_halt_handler([](int, const std::string&) {})) {
    std::string pattern = testing::TempDir() + "shared_data_XXXXXX";
    EXPECT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    files_ = std::make_unique<platform::PosixFiles>(dir_);
    platform::Services s;
    s.files = files_.get();
    s.clock = &clock_;
    scope_ = std::make_unique<platform::ServicesScope>(s);
    reset_engine();
    globals() = Globals{};
  }
  ~SharedDataFileTest() override {
    reset_engine();
    scope_.reset();
    set_halt_handler(previous_);
    std::filesystem::remove_all(dir_);
  }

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

  std::string dir_;
  platform::FixedClock clock_;
  std::unique_ptr<platform::PosixFiles> files_;
  std::unique_ptr<platform::ServicesScope> scope_;
  HaltHandler previous_;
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
              if (stop_code([] { ADD(CATEGORY); }, data + " :5") != 5) return 3;
              if (GET(CATEGORY, 1) != 0) return 4;
              if (stop_code([] { PUT(CATEGORY); }, data + " :5") != 5) return 5;
              if (stop_code([] { DELETE(CATEGORY); }, data + " :5") != 5) return 6;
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

}  // namespace
}  // namespace storage
