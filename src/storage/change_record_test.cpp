// The change record against a plain byte model: whatever order writes come
// in (pages rewritten, slots appended, gaps filled between pages, writes
// across several kept ranges), reads during the change see the bytes last
// written over the file's, and take() hands over every written byte once, in
// ranges that neither overlap nor touch.
#include "storage/change_record.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/memory_files.h"

namespace storage {
namespace {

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

      const uint64_t at = rng() % model.size();
      const size_t want = std::min<size_t>(1 + rng() % 700, model.size() - at);
      std::vector<uint8_t> seen(want);
      ASSERT_EQ(file->read_at(at, seen.data(), want).bytes, want);
      ASSERT_TRUE(std::equal(seen.begin(), seen.end(), model.begin() + static_cast<long>(at)))
          << "round " << round << " write " << w;
    }
    EXPECT_EQ(disk.size(), 4096u);  // nothing reached the file

    const std::vector<WriteRange> ranges = record.take();
    std::vector<bool> taken(written.size(), false);
    uint64_t last_end = 0;
    for (const WriteRange& r : ranges) {
      EXPECT_EQ(r.file, 1);
      EXPECT_TRUE(r.offset > last_end || (last_end == 0 && r.offset == 0)) << "overlapping or touching";
      last_end = r.offset + r.bytes.size();
      for (size_t i = 0; i < r.bytes.size(); ++i) {
        ASSERT_EQ(r.bytes[i], model[r.offset + i]) << "round " << round << " byte " << r.offset + i;
        taken[r.offset + i] = true;
      }
    }
    EXPECT_EQ(taken, written) << "round " << round;
  }
}

}  // namespace
}  // namespace storage
