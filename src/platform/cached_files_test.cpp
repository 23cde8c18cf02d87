#include "platform/cached_files.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/critical_files.h"
#include "platform/faulty_files.h"
#include "platform/memory_files.h"
#include "platform/printer.h"

namespace platform {
namespace {

constexpr size_t B = CachedFiles::kBlockSize;

class CachedFilesTest : public testing::Test {
 protected:
  std::unique_ptr<File> open(Files& files, const std::string& path, Access access) {
    int error = 0;
    auto f = files.open(path, access, error);
    EXPECT_TRUE(f) << error;
    return f;
  }
  std::vector<uint8_t> read(File& f, uint64_t offset, size_t count, int* error = nullptr) {
    std::vector<uint8_t> out(count);
    IoResult r = f.read_at(offset, out.data(), count);
    if (error) *error = r.error;
    out.resize(r.bytes);
    return out;
  }
  int reads() const { return faulty_.count(FaultyFiles::Op::kRead); }

  MemoryFiles memory_;
  FaultyFiles faulty_{memory_};  // counts what reaches the disk
};

// Random reads, writes and truncations through the cache (with a budget
// small enough to evict) give the same bytes as the same operations on the
// files themselves; a second handle of the same path sees the first one's
// writes.
TEST_F(CachedFilesTest, BehavesLikeTheFilesBeneath) {
  CachedFiles cache(faulty_, 6 * B);
  MemoryFiles model;
  std::mt19937 random(7);
  const std::string path = "/mem/A.DAT";
  auto created = open(cache, path, Access::kCreate);
  open(model, path, Access::kCreate);
  auto f = open(cache, path, Access::kReadWriteDenyWrite);
  auto g = open(cache, path, Access::kReadWrite);
  auto m = open(model, path, Access::kReadWrite);
  for (int step = 0; step < 4000; ++step) {
    const uint64_t offset = random() % (12 * B);
    const size_t count = 1 + random() % (step % 50 == 0 ? 3 * B : 600);
    File& through = random() % 2 ? *f : *g;
    switch (random() % 10) {
      case 0:
        if (step % 7 == 0) {
          EXPECT_EQ(through.truncate(offset), 0);
          m->truncate(offset);
        }
        break;
      case 1:
      case 2:
      case 3: {
        std::vector<uint8_t> bytes(count);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        EXPECT_EQ(through.write_at(offset, bytes.data(), count).error, 0);
        m->write_at(offset, bytes.data(), count);
        break;
      }
      default:
        ASSERT_EQ(read(through, offset, count), read(*m, offset, count)) << step;
    }
  }
  EXPECT_LE(cache.stats().bytes, 6 * B);
  EXPECT_GT(cache.stats().hits, 0u);
}

// Data and key files this program holds are read from memory once kept: a
// key-order pass over them makes no read of the disk the second time. The
// first pass, in file order, reads ahead: block 0 alone, then blocks 1-16 with
// the miss on block 1, then the last three.
TEST_F(CachedFilesTest, KeptBlocksAreNotReadAgain) {
  CachedFiles cache(faulty_);
  memory_.bytes("/mem/A.K01").assign(20 * B, 7);
  auto f = open(cache, "/mem/A.K01", Access::kReadWrite);
  for (uint64_t page = 0; page < 160; ++page) read(*f, page * 512, 512);
  const int first = reads();
  EXPECT_EQ(first, 3);
  for (uint64_t page = 0; page < 160; ++page)
    EXPECT_EQ(read(*f, page * 512, 512), std::vector<uint8_t>(512, 7));
  EXPECT_EQ(reads(), first);
  EXPECT_EQ(cache.stats().hits, 320u - 3u);
  // Large reads (a rebuild's pass) go to the disk and keep nothing.
  read(*f, 0, 20 * B);
  EXPECT_EQ(reads(), first + 1);
}

// A copy that opened a file read-only, and files being created, are not
// cached: every read asks the disk and sees what another program wrote.
// Closing the last cached handle forgets the file.
TEST_F(CachedFilesTest, OnlyFilesHeldForWritingAreCached) {
  CachedFiles cache(faulty_);
  memory_.bytes("/mem/A.DAT").assign(2 * B, 1);
  for (Access access : {Access::kReadOnly, Access::kCreate}) {
    auto f = open(cache, "/mem/A.DAT", access);
    memory_.bytes("/mem/A.DAT").assign(2 * B, 1);
    const int before = reads();
    read(*f, 0, 100);
    memory_.bytes("/mem/A.DAT")[0] = 9;
    EXPECT_EQ(read(*f, 0, 1), std::vector<uint8_t>{9});
    EXPECT_EQ(reads(), before + 2);
  }
  {
    auto f = open(cache, "/mem/A.DAT", Access::kReadWriteDenyWrite);
    read(*f, 0, 1);
    EXPECT_EQ(cache.stats().bytes, B);
  }
  EXPECT_EQ(cache.stats().bytes, 0u);
}

// Faults pass through unchanged: a refused read keeps nothing and is asked of
// the disk again; a refused write forgets the blocks it touched, so the disk
// decides what the next read sees.
TEST_F(CachedFilesTest, RefusedReadsAndWritesAreNeverHidden) {
  CachedFiles cache(faulty_);
  memory_.bytes("/mem/A.DAT").assign(3 * B, 1);
  auto f = open(cache, "/mem/A.DAT", Access::kReadWriteDenyWrite);
  faulty_.fail(FaultyFiles::Op::kRead, 1, kReadFault);
  int error = 0;
  EXPECT_TRUE(read(*f, B + 10, 20, &error).empty());
  EXPECT_EQ(error, kReadFault);
  EXPECT_EQ(read(*f, B + 10, 20, &error), std::vector<uint8_t>(20, 1));
  EXPECT_EQ(error, 0);

  faulty_.fail(FaultyFiles::Op::kWrite, 1, kWriteFault);
  const uint8_t two[4] = {2, 2, 2, 2};
  EXPECT_EQ(f->write_at(B + 10, two, 4).error, kWriteFault);
  const int before = reads();
  EXPECT_EQ(read(*f, B + 10, 4), std::vector<uint8_t>(4, 1));
  EXPECT_EQ(reads(), before + 1);

  // A refused read of blocks wanted only ahead of need is not the caller's:
  // the block asked for is read alone. (Block 0 then block 1 is a pass in
  // file order; the read of blocks 1-2 is refused.)
  memory_.bytes("/mem/B.DAT").assign(3 * B, 4);
  auto g = open(cache, "/mem/B.DAT", Access::kReadWriteDenyWrite);
  read(*g, 0, 8);
  faulty_.fail(FaultyFiles::Op::kRead, 1, kReadFault);
  EXPECT_EQ(read(*g, B, 8, &error), std::vector<uint8_t>(8, 4));
  EXPECT_EQ(error, 0);

  // A block that stays unreadable: every read reports it.
  faulty_.fail(FaultyFiles::Op::kRead, 1, kGeneralFailure, "", true);
  for (int i = 0; i < 3; ++i) {
    read(*f, 2 * B, 8, &error);
    EXPECT_EQ(error, kGeneralFailure);
  }
}

// Beneath the critical-error wrapper, as in the program: a refused read puts
// up the prompt, and Retry reads the block from the disk.
TEST_F(CachedFilesTest, RefusedReadReachesTheCriticalErrorPrompt) {
  CachedFiles cache(faulty_);
  CriticalFiles critical(cache);
  memory_.bytes("/mem/A.DAT").assign(B, 5);
  auto f = open(critical, "/mem/A.DAT", Access::kReadWriteDenyWrite);
  static int prompts;
  prompts = 0;
  CriticalErrorHandler previous = set_critical_error_handler([](const DeviceFailure& failure) {
    ++prompts;
    EXPECT_TRUE(failure.disk);
    EXPECT_TRUE(failure.reading);
    return Choice::kRetry;
  });
  faulty_.fail(FaultyFiles::Op::kRead, 1, kReadFault);
  int error = 0;
  EXPECT_EQ(read(*f, 0, 8, &error), std::vector<uint8_t>(8, 5));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(prompts, 1);
  set_critical_error_handler(previous);
}

}  // namespace
}  // namespace platform
