/*
 * Tests FaultyFiles wrapped around a MemoryFiles, reading the memory beneath directly to confirm
 * that a failed write left no bytes. The fixture opens files with kCreate through the wrapper, so
 * each handle's calls pass through its fault checks.
 */
#include "platform/faulty_files.h"

#include <gtest/gtest.h>

#include "platform/memory_files.h"

namespace platform {
namespace {

class FaultyFilesTest : public testing::Test {
 protected:
  std::unique_ptr<File> create(const std::string& path) {
    int error = 0;
    auto f = faulty_.open(path, Access::kCreate, error);
    EXPECT_TRUE(f) << error;
    return f;
  }
  MemoryFiles memory_;
  FaultyFiles faulty_{memory_};
};

TEST_F(FaultyFilesTest, FailsTheNthMatchingOperationOnce) {
  auto dat = create("/mem/A.DAT");
  auto key = create("/mem/A.K01");
  faulty_.fail(FaultyFiles::Op::kWrite, 2, kWriteFault, ".DAT");
  EXPECT_EQ(key->write_at(0, "k", 1).error, 0);  // other paths are not counted
  EXPECT_EQ(dat->write_at(0, "1", 1).error, 0);
  EXPECT_EQ(key->write_at(1, "k", 1).error, 0);
  // The .DAT count reaches 2 here; the .K01 writes in between are not counted.
  EXPECT_EQ(dat->write_at(1, "2", 1).error, kWriteFault);
  EXPECT_EQ(dat->write_at(1, "3", 1).error, 0);
  EXPECT_EQ(memory_.bytes("/mem/A.DAT"), (std::vector<uint8_t>{'1', '3'}));  // the failed write wrote nothing

  // An empty path part matches every path, and persistence makes both flushes fail.
  faulty_.fail(FaultyFiles::Op::kFlush, 1, kGeneralFailure, "", true);
  EXPECT_EQ(dat->flush(), kGeneralFailure);
  EXPECT_EQ(key->flush(), kGeneralFailure);
  faulty_.fail(FaultyFiles::Op::kRead, 1, kReadFault);
  char c;
  EXPECT_EQ(dat->read_at(0, &c, 1).error, kReadFault);
  EXPECT_EQ(dat->read_at(0, &c, 1).error, 0);
  faulty_.clear();
  EXPECT_EQ(dat->flush(), 0);
  // Five writes were made, the failed one among them.
  EXPECT_EQ(faulty_.count(FaultyFiles::Op::kWrite), 5);
}

TEST_F(FaultyFilesTest, DiskFillsUpAndOpensCanBeRefused) {
  auto f = create("/mem/B.DAT");
  faulty_.disk_full_after(10);
  EXPECT_EQ(f->write_at(0, "12345678", 8).error, 0);
  // The 8 bytes written plus 3 would pass the 10-byte budget, so nothing is written; two bytes
  // reach it exactly and pass.
  EXPECT_EQ(f->write_at(8, "abc", 3).error, kDiskFull);
  EXPECT_EQ(f->write_at(8, "ab", 2).error, 0);
  EXPECT_EQ(f->write_at(10, "c", 1).error, kDiskFull);
  EXPECT_EQ(memory_.bytes("/mem/B.DAT").size(), 10u);

  faulty_.refuse_open("B.DAT", kAccessDenied);
  int error = 0;
  EXPECT_FALSE(faulty_.open("/mem/B.DAT", Access::kReadOnly, error));
  EXPECT_EQ(error, kAccessDenied);
  // "C.DAT" does not contain "B.DAT", so this open passes.
  EXPECT_TRUE(faulty_.open("/mem/C.DAT", Access::kCreate, error));
}

}  // namespace
}  // namespace platform
