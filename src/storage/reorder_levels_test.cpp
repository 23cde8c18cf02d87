/*
 * Tests for the reorder-level file, run on in-memory files: the exact byte layout and its round
 * trip, refusal to touch a damaged file, keeping the old or new levels when a write or flush fails
 * during a rewrite, and value ranges. FaultyFiles wraps MemoryFiles to inject failures, and
 * MemoryFiles::crash stands for a power cut. Each check reads the file back through
 * read_reorder_levels, as a newly started program would.
 */
#include "storage/reorder_levels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/faulty_files.h"
#include "platform/memory_files.h"
#include "storage/crc32c.h"

namespace storage {
namespace {

const std::string kPath = "/mem/REORDER.LVL";

// Any read error fails the calling test, so callers compare only the entries.
std::vector<ReorderEntry> levels_on_disk(platform::Files& files) {
  ReorderLevels levels;
  EXPECT_EQ(read_reorder_levels(files, levels), "");
  return levels.entries();
}

// The bytes follow the table in the header, offset by offset.
TEST(ReorderLevels, BytesAreTheDocumentedLayout) {
  ReorderLevels levels;
  levels.set(300, 7);
  levels.set(-5, 9999999);
  levels.set(12, 40);
  levels.set(300, 8);  // changed
  levels.set(77, 3);
  levels.set(77, 0);  // removed
  // After these calls three entries remain, kept in product order: -5, 12 and 300, with 300 at its
  // second value, 8.
  EXPECT_EQ(levels.level_of(12), 40);
  EXPECT_EQ(levels.level_of(77), std::nullopt);

  // -5 is stored in two's complement (FB FF FF FF), 9,999,999 is 0x0098967F and 300 is 0x012C,
  // each low byte first.
  std::vector<uint8_t> expected = {
      'I',  'N',  'V', 'L', 'E',  'V',  'E',  'L',  1,    0,    8,    0,
      3,    0,    0,   0,   0xFB, 0xFF, 0xFF, 0xFF, 0x7F, 0x96, 0x98, 0x00,  // -5: 9,999,999
      12,   0,    0,   0,   40,   0,    0,    0,                             // 12: 40
      0x2C, 0x01, 0,   0,   8,    0,    0,    0};                            // 300: 8
  const uint32_t crc = crc32c(expected.data(), expected.size());
  // The CRC-32C is appended low byte first, over every byte before it.
  for (int i = 0; i < 4; ++i) expected.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  EXPECT_EQ(levels.to_bytes(), expected);

  ReorderLevels back;
  EXPECT_EQ(ReorderLevels::from_bytes(expected, back), "");
  EXPECT_EQ(back.entries(), levels.entries());
}

// A damaged file is reported and left alone: a change refuses to write over it.
TEST(ReorderLevels, DamagedFilesAreReportedAndNeverRewritten) {
  ReorderLevels levels;
  levels.set(12, 40);
  levels.set(13, 5);
  const std::vector<uint8_t> good = levels.to_bytes();
  // Rewrites the checksum after a change, so that the check after it is the one hit.
  const auto resealed = [](std::vector<uint8_t> b) {
    // The body is everything but the last four bytes, which hold the checksum.
    const size_t body = b.size() - 4;
    const uint32_t crc = crc32c(b.data(), body);
    for (int i = 0; i < 4; ++i) b[body + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
  };
  // Offsets follow the layout: 0 signature, 8 version, 12 count (3 entries claimed where 2 fit the
  // length), 16 first product (14 comes after 13), 20 first level; "checksum" alters data without
  // resealing it.
  const Case cases[] = {
      {"signature", [&](auto b) { return b[0] = 'X', resealed(b); }},
      {"version", [&](auto b) { return b[8] = 2, resealed(b); }},
      {"count", [&](auto b) { return b[12] = 3, resealed(b); }},
      {"cut short", [&](auto b) { return b.resize(b.size() - 1), b; }},
      {"checksum", [&](auto b) { return b[20] ^= 1, b; }},
      {"order", [&](auto b) { return b[16] = 14, resealed(b); }},
      {"level 0", [&](auto b) { return b[20] = 0, resealed(b); }},
      {"product 0", [&](auto b) { return b[16] = 0, resealed(b); }},
      {"empty", [&](auto) { return std::vector<uint8_t>{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryFiles files;
    const std::vector<uint8_t> damaged = c.damage(good);
    files.bytes(kPath) = damaged;
    ReorderLevels read;
    EXPECT_NE(read_reorder_levels(files, read).find("REORDER.LVL: damaged"), std::string::npos);
    // The change must fail rather than write a fresh file over the damaged one.
    EXPECT_NE(change_reorder_level(files, 12, 50), "");
    EXPECT_EQ(files.bytes(kPath), damaged);
  }
}

// A change is written as REORDER.NEW, flushed, and renamed over the file: a
// power cut at any step leaves either the old levels or the new ones.
TEST(ReorderLevels, PowerCutDuringARewriteKeepsTheOldOrTheNewLevels) {
  using Op = platform::FaultyFiles::Op;
  const std::vector<ReorderEntry> before = {{12, 40}};
  const std::vector<ReorderEntry> after = {{12, 40}, {13, 5}};
  for (Op fault : {Op::kWrite, Op::kFlush}) {
    platform::MemoryFiles memory;
    platform::FaultyFiles files(memory);
    // A failed flush drops that path's unflushed bytes, as a lost write would.
    files.on_failed_flush([&](const std::string& p) { memory.lose_unflushed(p); });
    ASSERT_EQ(change_reorder_level(files, 12, 40), "");
    // Armed only after the first change, so the first file exists and only the second change meets
    // the fault.
    files.fail(fault, 1, platform::kWriteFault, "REORDER");
    EXPECT_NE(change_reorder_level(files, 13, 5), "");
    EXPECT_EQ(levels_on_disk(memory), before);  // as the running program reads it
    // The crash discards whatever was never flushed, so this checks what survives a power cut.
    memory.crash();
    EXPECT_EQ(levels_on_disk(memory), before);
    EXPECT_FALSE(memory.exists("/mem/REORDER.NEW"));
  }
  platform::MemoryFiles memory;
  ASSERT_EQ(change_reorder_level(memory, 12, 40), "");
  ASSERT_EQ(change_reorder_level(memory, 13, 5), "");
  // No fault here, so the new levels must survive a crash taken right after the change.
  memory.crash();  // right after the change: it was flushed before the rename
  EXPECT_EQ(levels_on_disk(memory), after);
}

TEST(ReorderLevels, AMissingFileHoldsNoLevelsAndLevelsKeepToTheirRange) {
  platform::MemoryFiles files;
  EXPECT_EQ(levels_on_disk(files), std::vector<ReorderEntry>{});
  EXPECT_TRUE(valid_level(0));
  EXPECT_TRUE(valid_level(9999999));
  EXPECT_FALSE(valid_level(10000000));
  EXPECT_FALSE(valid_level(-1));
  EXPECT_FALSE(valid_product(0));
  EXPECT_TRUE(valid_product(-9999999));
  EXPECT_FALSE(valid_product(10000000));
  // Setting a level and then removing it leaves an empty list in the file.
  ASSERT_EQ(change_reorder_level(files, 7, 3), "");
  ASSERT_EQ(change_reorder_level(files, 7, 0), "");
  EXPECT_EQ(levels_on_disk(files), std::vector<ReorderEntry>{});
}

}  // namespace
}  // namespace storage
