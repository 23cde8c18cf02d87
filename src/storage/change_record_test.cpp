// The change record against a plain byte model: whatever order writes come
// in (pages rewritten, slots appended, gaps filled between pages, writes
// across several kept ranges and across pages kept whole), reads and the
// file's size during the change see the bytes last
// written over the file's, and take() hands over every written byte once, in
// ranges that neither overlap nor touch.
#include "storage/change_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "platform/critical_files.h"
#include "platform/faulty_files.h"
#include "platform/memory_files.h"
#include "storage/batch.h"
#include "storage/engine_test_support.h"

namespace storage {
namespace {

std::vector<uint8_t> bytes_of(const WriteRange& r) {
  std::vector<uint8_t> bytes;
  r.each_piece([&](const uint8_t* piece, size_t count) { bytes.insert(bytes.end(), piece, piece + count); });
  return bytes;
}

TEST(ChangeRecordTest, ReadsAndTakenRangesMatchAModelOfTheWrites) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    platform::MemoryFiles files;
    std::vector<uint8_t>& disk = files.bytes("/mem/F");
    disk.assign(4096, 0);
    for (uint8_t& b : disk) b = static_cast<uint8_t>(rng());
    ChangeRecord record;
    int error = 0;
    auto file = record.wrap(files.open("/mem/F", platform::Access::kReadWrite, error), 1);
    record.begin();

    std::vector<uint8_t> model = disk;  // the file as the change sees it
    std::vector<bool> written(model.size() + 4096, false);
    for (int w = 0; w < 60; ++w) {
      uint64_t offset = 0;
      size_t count = 0;
      switch (rng() % 3) {
        case 0:  // a page
          offset = (rng() % 12) * 512;
          count = 512;
          break;
        case 1:  // a slot, often right after the last one
          offset = 100 + (rng() % 30) * 184;
          count = 184;
          break;
        default:  // anything, across ranges and past the end
          offset = rng() % 6000;
          count = 1 + rng() % 1500;
      }
      offset = std::min<uint64_t>(offset, model.size());  // files grow without holes
      std::vector<uint8_t> bytes(count);
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
      ASSERT_EQ(file->write_at(offset, bytes.data(), count).error, 0);
      if (model.size() < offset + count) model.resize(offset + count, 0);
      std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<long>(offset));
      for (size_t i = offset; i < offset + count; ++i) written[i] = true;

      // A page where one may be kept whole, or anything.
      const bool page = rng() % 2 == 0;
      const uint64_t at =
          page ? std::min<uint64_t>((rng() % 12) * 512, model.size() - 1) : rng() % model.size();
      const size_t want = std::min<size_t>(page ? 512 : 1 + rng() % 700, model.size() - at);
      std::vector<uint8_t> seen(want);
      ASSERT_EQ(file->read_at(at, seen.data(), want).bytes, want);
      ASSERT_TRUE(std::equal(seen.begin(), seen.end(), model.begin() + static_cast<long>(at)))
          << "round " << round << " write " << w;
      ASSERT_EQ(file->size(error), model.size());
    }
    EXPECT_EQ(disk.size(), 4096u);  // nothing reached the file

    const std::vector<WriteRange> ranges = record.take();
    std::vector<bool> taken(written.size(), false);
    uint64_t last_end = 0;
    for (const WriteRange& r : ranges) {
      EXPECT_EQ(r.file, 1);
      EXPECT_TRUE(r.offset > last_end || (last_end == 0 && r.offset == 0)) << "overlapping or touching";
      const std::vector<uint8_t> bytes = bytes_of(r);
      last_end = r.offset + bytes.size();
      for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], model[r.offset + i]) << "round " << round << " byte " << r.offset + i;
        taken[r.offset + i] = true;
      }
    }
    EXPECT_EQ(taken, written) << "round " << round;
  }
}

// A batch's worth of pages kept whole (thousands, beyond the first slots,
// the table grown many times, pages spread so that their places in the
// table collide), then partial writes over some of them, which
// move those pages into the ranges and out of the table: every other page
// must still be found, take() must hand over each byte once, and
// write_out() must put each where it belongs.
TEST(ChangeRecordTest, ManyPagesKeptWholeStayFoundWhenSomeJoinTheRanges) {
  std::mt19937 rng(11);
  constexpr size_t kPages = 32768;
  platform::MemoryFiles files;
  std::vector<uint8_t>& disk = files.bytes("/mem/F");
  disk.assign(kPages * 512, 0);
  ChangeRecord record;
  int error = 0;
  auto file = record.wrap(files.open("/mem/F", platform::Access::kReadWrite, error), 2);
  record.begin();

  std::vector<uint8_t> model = disk;
  std::vector<bool> written(model.size(), false);
  auto write = [&](uint64_t offset, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    ASSERT_EQ(file->write_at(offset, bytes.data(), count).error, 0);
    std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<long>(offset));
    std::fill(written.begin() + static_cast<long>(offset),
              written.begin() + static_cast<long>(offset + count), true);
  };
  for (size_t p = 20000; p < 25000; ++p) write(p * 512, 512);  // a run longer than write_out()'s buffer
  for (int w = 0; w < 8000; ++w) write((rng() % (kPages - 1) + 1) * 512, 512);
  for (int w = 0; w < 1000; ++w) write(rng() % (model.size() / 2), 1 + rng() % 600);  // not over the run

  std::vector<uint8_t> page(512);
  for (size_t p = 0; p < kPages; ++p) {
    ASSERT_EQ(file->read_at(p * 512, page.data(), 512).bytes, 512u);
    ASSERT_TRUE(std::equal(page.begin(), page.end(), model.begin() + static_cast<long>(p * 512)))
        << "page " << p;
  }
  std::vector<bool> taken(written.size(), false);
  uint64_t last_end = 0;
  const std::vector<WriteRange> ranges = record.take();
  for (const WriteRange& r : ranges) {
    EXPECT_EQ(r.file, 2);
    EXPECT_TRUE(r.offset > last_end) << "overlapping or touching at " << r.offset;
    const std::vector<uint8_t> bytes = bytes_of(r);
    last_end = r.offset + bytes.size();
    ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), model.begin() + static_cast<long>(r.offset)));
    std::fill(taken.begin() + static_cast<long>(r.offset), taken.begin() + static_cast<long>(last_end), true);
  }
  EXPECT_EQ(taken, written);
  // Nothing reached the file before write_out(), and then every byte is where
  // the batch put it.
  EXPECT_TRUE(std::all_of(disk.begin(), disk.end(), [](uint8_t b) { return b == 0; }));
  std::string failed;
  ASSERT_EQ(record.write_out(ranges, failed), 0);
  EXPECT_TRUE(disk == model);
}

// A write refused in the middle of a large batch's runs of pages, answered
// with Retry (which first writes the whole change again, from inside the
// refused write), leaves the files byte for byte as a run without the
// fault: each writer gathers its pages in a buffer of its own.
class BatchRetryTest : public engine_test::EngineWorld {
 protected:
  static platform::Choice retry(const platform::DeviceFailure&) {
    ++prompts;
    return platform::Choice::kRetry;
  }
  static inline int prompts = 0;

  std::map<std::string, std::vector<uint8_t>> run(bool fault) {
    platform::MemoryFiles disk;
    platform::FaultyFiles faulty(disk);
    platform::CriticalFiles critical(faulty);
    use_files(critical);
    platform::set_critical_error_handler(&retry);
    reset_engine();
    EXPECT_EQ(CREATE(INVENTRY), 0);
    std::mt19937 rng(11);
    begin_batch();
    for (long n = 1; n <= 50000; ++n) {
      Record& rec = engine_test::buffer(INVENTRY);
      rec.clear();
      rec.set_decimal(INV_PRODUCT_NO, static_cast<double>(n));
      rec.set_string(INV_PROD_DESC1, "ITEM " + std::to_string(rng() % 1000000));
      rec.set_string(INV_CATEGORY, "C" + std::to_string(rng() % 50));
      rec.set_string(INV_LOCATION, "SHELF " + std::to_string(rng() % 500));
      EXPECT_EQ(ADD(INVENTRY), 0);
    }
    // The second write of a key file: its run of pages (the first is its header).
    if (fault) faulty.fail(platform::FaultyFiles::Op::kWrite, 2, platform::kWriteFault, "INVENTRY.K02");
    EXPECT_TRUE(commit_batch());
    reset_engine();
    use_files(files_);
    std::map<std::string, std::vector<uint8_t>> images;
    for (const char* name : {"INVENTRY.DAT", "INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03", "INVENTRY.K04"})
      images[name] = disk.bytes(path(name));
    return images;
  }
};

TEST_F(BatchRetryTest, RetryInTheMiddleOfABatchWritesTheSameBytes) {
  const auto undisturbed = run(false);
  prompts = 0;
  const auto retried = run(true);
  EXPECT_EQ(prompts, 1);
  for (const auto& [name, bytes] : undisturbed) EXPECT_TRUE(retried.at(name) == bytes) << name;
}

}  // namespace
}  // namespace storage
