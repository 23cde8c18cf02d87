/*
 * Rebuilds key files from records held in memory and checks the bytes written: header fields, page
 * numbering from the root down, sibling and parent links, and the entries of inner nodes. It also
 * checks that a build with nothing to index equals a freshly created key file, that a build
 * spilled into sorted runs and merged is byte-identical to one sorted in memory, and that an
 * impossible memory request stops with code 8 and "ERROR IN BUILD". Each test feeds records to
 * rebuild_key or a KeyBuilder through MapSource, then reads the result from files_ and runs check
 * on it.
 */
#include "storage/key_rebuild.h"

#include <gtest/gtest.h>

#include "storage/key_test_support.h"

namespace storage {
namespace {

using namespace key_test;

const std::string kPath = "/mem/INVENTRY.K01";

class KeyRebuildTest : public KeyWorld {
 protected:
  // Record n holds product number 3n, so record 1 has 3 and record 63 has 189, and images rise
  // with record number.
  std::map<uint32_t, std::vector<uint8_t>> products(long count) {
    std::map<uint32_t, std::vector<uint8_t>> records;
    for (long n = 1; n <= count; ++n) records[static_cast<uint32_t>(n)] = product_record(n * 3);
    return records;
  }
  // Page 0 is the header; tree pages follow from 1.
  const uint8_t* page(const std::string& path, uint32_t p) { return &files_.bytes(path)[p * kKeyPageSize]; }
};

TEST_F(KeyRebuildTest, SixtyThreeEntriesMakeARootAndTwoLeaves) {
  auto records = products(63);
  MapSource source(records);
  rebuild_key(INV_PROD_NO, kPath, source);
  // With 62 entries per leaf, 63 entries need two leaves and a root: header, root and two leaves
  // make four pages.
  ASSERT_EQ(files_.bytes(kPath).size(), 4u * kKeyPageSize);
  KeyHeader h = decode_key_header(page(kPath, 0));
  EXPECT_EQ(h.root, 1u);
  EXPECT_EQ(h.entries, 63u);
  EXPECT_EQ(h.highest_page, 3u);
  EXPECT_EQ(h.last_leaf, 3u);
  EXPECT_EQ(h.levels, 2);
  EXPECT_EQ(h.first_record, 1u);
  EXPECT_EQ(h.last_record, 63u);
  EXPECT_EQ(h.max_entries, 62);

  const uint8_t* root = page(kPath, 1);
  EXPECT_EQ(root[kNodeCountAt], 2);
  // Each root entry is a child page followed by that child's last image: page 2 ends at product
  // 186, page 3 at product 189.
  EXPECT_EQ(get_u32(root + kNodeEntriesAt), 2u);
  EXPECT_EQ(get_u32(root + kNodeEntriesAt + 8), 3u);
  EXPECT_EQ(KeyImage(root + kNodeEntriesAt + 4, root + kNodeEntriesAt + 8), product_image(62 * 3));
  EXPECT_EQ(KeyImage(root + kNodeEntriesAt + 12, root + kNodeEntriesAt + 16), product_image(63 * 3));
  const uint8_t* left = page(kPath, 2);
  const uint8_t* right = page(kPath, 3);
  EXPECT_EQ(left[kNodeCountAt], 62);
  EXPECT_EQ(right[kNodeCountAt], 1);
  EXPECT_EQ(get_u32(left + kNodeNextAt), 3u);
  EXPECT_EQ(get_u32(right + kNodePrevAt), 2u);
  EXPECT_EQ(get_u32(left + kNodeParentAt), 1u);
  EXPECT_EQ(get_u32(right + kNodeParentAt), 1u);
  EXPECT_TRUE(check(kPath, INV_PROD_NO).empty());
}

TEST_F(KeyRebuildTest, ThreeLevelsNumberPagesFromTheRootDown) {
  // 3845 entries fill 62 leaves and put one entry in a 63rd; 63 leaves need two inner nodes, under
  // one root, so pages run 1, 2 to 3, then 4 to 66.
  auto records = products(62 * 62 + 1);
  MapSource source(records);
  rebuild_key(INV_PROD_NO, kPath, source);
  KeyHeader h = decode_key_header(page(kPath, 0));
  EXPECT_EQ(h.levels, 3);
  EXPECT_EQ(h.highest_page, 1u + 2u + 63u);
  // Leaf index 61 falls in the first group of 62 leaves, under page 2; leaf index 62 starts the
  // second group, under page 3.
  EXPECT_EQ(get_u32(page(kPath, 65) + kNodeParentAt), 2u);  // leaf 62 of 63
  EXPECT_EQ(get_u32(page(kPath, 66) + kNodeParentAt), 3u);
  EXPECT_TRUE(check(kPath, INV_PROD_NO).empty());
}

TEST_F(KeyRebuildTest, NoEntriesGiveAnEmptyKeyFile) {
  // Both records hold product number 0, which the test expects to be left out of this key, so the
  // build has no entries.
  std::map<uint32_t, std::vector<uint8_t>> records = {{1, product_record(0)}, {4, product_record(0)}};
  MapSource source(records);
  rebuild_key(INV_PROD_NO, kPath, source);
  ASSERT_EQ(KeyFile::create("/mem/EMPTY.K01", INV_PROD_NO), 0);
  EXPECT_EQ(files_.bytes(kPath), files_.bytes("/mem/EMPTY.K01"));
}

TEST_F(KeyRebuildTest, SpilledRunsMergeToTheSameFile) {
  // Descriptions with many duplicates, blanks and mixed case.
  std::map<uint32_t, std::vector<uint8_t>> records;
  size_t blanks = 0;
  for (uint32_t n = 1; n <= 5000; ++n) {
    // About one value in ten ends in 0 and gives a blank description, which is skipped and counted
    // so that entries() can be checked.
    uint32_t v = (n * 7919) % 613;
    blanks += v % 10 == 0;
    std::string text = v % 10 == 0 ? "" : (n % 2 ? "widget " : "WIDGET ") + std::to_string(v);
    records[n] = text_record(INV_PROD_DESC, text);
  }
  MapSource in_memory(records);
  rebuild_key(INV_PROD_DESC, kPath, in_memory);

  const std::string spilled = "/mem/SPILLED.K02";
  // The budget divided by twice the 34-byte entry gives 300 entries before each spill; finish
  // spills the last part, then merges the runs.
  KeyBuilder builder(INV_PROD_DESC, spilled, 2 * 34 * 300);  // 300 entries per run
  for (const auto& [n, r] : records) builder.add(n, r.data());
  EXPECT_EQ(builder.runs_spilled(), 15u);
  // The work file exists only while runs are held and is removed by finish.
  EXPECT_TRUE(files_.exists("/mem/SPILLED.KTP"));
  builder.finish();
  EXPECT_FALSE(files_.exists("/mem/SPILLED.KTP"));
  EXPECT_EQ(files_.bytes(spilled), files_.bytes(kPath));
  EXPECT_TRUE(check(kPath, INV_PROD_DESC).empty());
  EXPECT_EQ(builder.entries(), 5000u - blanks);
}

TEST_F(KeyRebuildTest, LackOfMemoryStopsTheBuild) {
  // With an unlimited budget the capacity does not clamp the request, so reserve refuses it with
  // code 8.
  KeyBuilder builder(INV_PROD_DESC, kPath, SIZE_MAX);
  try {
    builder.reserve(SIZE_MAX / 8);
    FAIL() << "no halt";
  } catch (const ProgramHalt& h) {
    EXPECT_EQ(h.code, 8);
    EXPECT_EQ(h.text, "ERROR IN BUILD");
  }
}

}  // namespace
}  // namespace storage
