/*
 * Exercises PosixFiles in a fresh temporary directory made for each test and removed after it:
 * offset reads and writes, the extended error numbers of failures, the deny-write lock and making
 * a relative directory full. The lock is checked both from a second handle in this process and
 * from a forked child, which reports its checks back only through its exit code.
 */
#include "platform/posix/posix_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {
namespace {

class PosixFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "posix_files_XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so the buffer itself becomes the new directory's name;
    // a null return means no directory was made.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs check in a child process; returns its exit code (0 = all checks held).
  static int in_child(const std::function<int()>& check) {
    pid_t pid = fork();
    // The child leaves with _exit so that it runs none of the parent's copied exit handlers, and
    // check's return value becomes its exit code.
    if (pid == 0) _exit(check());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that ends by a signal rather than by exiting gives 100, so the comparison with 0
    // fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }

  std::string dir_;
};

TEST_F(PosixFilesTest, ReadsWritesAndReportsShortReads) {
  PosixFiles files(dir_);
  std::string path = files.full_path("CATEGORY.DAT");
  EXPECT_EQ(path, dir_ + "/CATEGORY.DAT");
  int error = -1;
  auto f = files.open(path, Access::kCreate, error);
  ASSERT_TRUE(f) << error;
  // Writing 3 bytes at offset 10 of an empty file makes it 13 bytes long, with bytes 0 to 9 read
  // back as zero.
  EXPECT_EQ(f->write_at(10, "abc", 3).error, 0);
  char buf[32];
  IoResult r = f->read_at(0, buf, sizeof buf);
  EXPECT_EQ(r.error, 0);
  // The read asks for 32 bytes but only 13 exist, so it comes back short with no error.
  EXPECT_EQ(r.bytes, 13u);
  EXPECT_EQ(std::memcmp(buf + 10, "abc", 3), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(f->flush(), 0);
  EXPECT_EQ(f->size(error), 13u);
  EXPECT_EQ(f->truncate(4), 0);
  EXPECT_EQ(f->size(error), 4u);
  f.reset();

  // kCreate empties an existing file; a read-only handle refuses writes.
  f = files.open(path, Access::kReadOnly, error);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->write_at(0, "x", 1).error, kAccessDenied);
  f = files.open(path, Access::kCreate, error);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size(error), 0u);
  f.reset();
  EXPECT_TRUE(files.exists(path));
  EXPECT_EQ(files.remove(path), 0);
  EXPECT_FALSE(files.exists(path));
}

TEST_F(PosixFilesTest, FailuresCarryExtendedErrorNumbers) {
  PosixFiles files(dir_);
  int error = 0;
  EXPECT_FALSE(files.open(files.full_path("MISSING.DAT"), Access::kReadWrite, error));
  EXPECT_EQ(error, kFileNotFound);
  // The parent directory nodir is missing, which is kPathNotFound rather than kFileNotFound.
  EXPECT_FALSE(files.open(dir_ + "/nodir/X.DAT", Access::kCreate, error));
  EXPECT_EQ(error, kPathNotFound);
  EXPECT_EQ(files.remove(files.full_path("MISSING.DAT")), kFileNotFound);

  // /dev/full opens normally but fails every write with no space, which maps to kDiskFull.
  auto full = files.open("/dev/full", Access::kReadWrite, error);
  ASSERT_TRUE(full) << error;
  EXPECT_EQ(full->write_at(0, "x", 1).error, kDiskFull);
}

TEST_F(PosixFilesTest, DenyWriteLockKeepsOtherProgramsToReading) {
  PosixFiles files(dir_);
  std::string path = files.full_path("VENDORS.DAT");
  int error = 0;
  // The kCreate handle is a temporary that closes at the end of this statement, so it leaves the
  // file made but holds nothing.
  ASSERT_TRUE(files.open(path, Access::kCreate, error));
  auto held = files.open(path, Access::kReadWriteDenyWrite, error);
  ASSERT_TRUE(held) << error;
  ASSERT_EQ(held->write_at(0, "DATA", 4).error, 0);

  // A second handle in this process is refused as well.
  EXPECT_FALSE(files.open(path, Access::kReadWriteDenyWrite, error));
  EXPECT_EQ(error, kSharingViolation);

  EXPECT_EQ(in_child([&] {
              PosixFiles other(dir_);
              int e = 0;
              // Another process is refused both the lock and the truncating kCreate, yet may still
              // read the held file's four bytes intact.
              if (other.open(path, Access::kReadWriteDenyWrite, e) || e != kSharingViolation) return 1;
              if (other.open(path, Access::kCreate, e) || e != kSharingViolation) return 2;
              auto reader = other.open(path, Access::kReadOnly, e);
              if (!reader) return 3;
              char buf[4];
              IoResult r = reader->read_at(0, buf, 4);
              if (r.bytes != 4 || std::memcmp(buf, "DATA", 4) != 0) return 4;  // not truncated
              return 0;
            }),
            0);

  // Dropping the held handle frees the lock; a child that still cannot take it returns 10 plus the
  // error number.
  held.reset();
  EXPECT_EQ(in_child([&] {
              PosixFiles other(dir_);
              int e = 0;
              return other.open(path, Access::kReadWriteDenyWrite, e) ? 0 : 10 + e;
            }),
            0);
}

TEST_F(PosixFilesTest, RelativeDirectoryIsMadeFull) {
  // The directory need not exist, and its trailing slash does not double the separator in the full
  // path.
  PosixFiles files("data/");
  std::string p = files.full_path("INVENTRY.DAT");
  EXPECT_EQ(p, std::filesystem::current_path().string() + "/data/INVENTRY.DAT");
}

}  // namespace
}  // namespace platform
