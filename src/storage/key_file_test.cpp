/*
 * Tests the B+ tree key file on in-memory files. Each test builds a key with fresh(), drives it
 * with inserts, erases, finds and walks, then compares leaf counts, header fields, walk order or
 * raw page bytes with worked expectations, and runs check(), which must report nothing, to confirm
 * the file still keeps its invariants. The helpers reach the file's bytes through files_, so
 * damaged-file tests edit pages directly before reopening the key. RecordingFiles and FaultyFiles
 * are put in through the platform services to count writes, flushes and reads, and stops are
 * caught as ProgramHalt by halt_of().
 */
#include "storage/key_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <tuple>

#include "platform/faulty_files.h"
#include "platform/forwarding_files.h"
#include "storage/key_test_support.h"

namespace storage {
namespace {

using namespace key_test;

const std::string kPath = "/mem/INVENTRY.K01";

class KeyFileTest : public KeyWorld {
 public:
  // A fresh, open key file of `key` at kPath.
  std::unique_ptr<KeyFile> fresh(const KeyDef& key) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(KeyFile::create(kPath, key), 0);
    auto keys = std::make_unique<KeyFile>(key);
    EXPECT_EQ(keys->open(kPath, platform::Access::kReadWrite), 0);
    return keys;
  }
  // The live bytes of kPath inside files_, so a test can inspect or damage the file while the key
  // file holds it open.
  std::vector<uint8_t>& bytes() { return files_.bytes(kPath); }
  // Page p starts at p * kKeyPageSize; page 0 is the header's page.
  uint8_t* page(uint32_t p) { return &bytes()[p * kKeyPageSize]; }

  template <typename F>
  ProgramHalt halt_of(F&& f) {
    // A stop through storage::halt() surfaces here as a ProgramHalt exception; returning it lets
    // the caller compare its code and text.
    try {
      f();
    } catch (const ProgramHalt& h) {
      return h;
    }
    // No stop at all is a failure; the default halt returned also fails the caller's code and text
    // checks.
    ADD_FAILURE() << "no halt";
    return {};
  }
};

TEST_F(KeyFileTest, NamesCarryTheKeyNumberInBase36) {
  EXPECT_EQ(key_file_name("/d/INVENTRY.DAT", 1), "/d/INVENTRY.K01");
  // 37 = 1 * 36 + 1 gives "11"; 10 is the base-36 digit "A", padded to two digits.
  EXPECT_EQ(key_file_name("/d/VENDORS.DAT", 37), "/d/VENDORS.K11");
  // A dot in a directory name does not count as the data file's extension, so the suffix is
  // appended to the bare name.
  EXPECT_EQ(key_file_name("/d.x/VENDORS", 10), "/d.x/VENDORS.K0A");
  EXPECT_EQ(key_work_file_name("/d/INVENTRY.K04"), "/d/INVENTRY.KTP");
}

TEST_F(KeyFileTest, NewFileIsHeaderAndOneEmptyPage) {
  ASSERT_EQ(KeyFile::create(kPath, INV_PROD_DESC), 0);
  const std::vector<uint8_t> expected_header = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,    0,  1, 0,  0, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 14, 1, 34, 0, 1, 0};
  // Two 512-byte pages: the header's page and the empty root page 1.
  ASSERT_EQ(bytes().size(), 1024u);
  EXPECT_EQ(std::vector<uint8_t>(bytes().begin(), bytes().begin() + 35), expected_header);
  // Everything after the 35-byte header is zero, including the whole of page 1.
  EXPECT_TRUE(std::all_of(bytes().begin() + 35, bytes().end(), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(check(kPath, INV_PROD_DESC).empty());
}

TEST_F(KeyFileTest, OpenReportsMissingAndMisfittingFiles) {
  KeyFile keys(INV_PROD_NO);
  // Nothing exists at kPath yet, so the open reports 46 and leaves the key file closed.
  EXPECT_EQ(keys.open(kPath, platform::Access::kReadWrite), 46);
  EXPECT_FALSE(keys.is_open());

  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {"header cut short", [](std::vector<uint8_t>& b) { b.resize(34); }},
      {"entry size of another key", [](std::vector<uint8_t>& b) { b[31] = 34; }},
      {"M too large for a page", [](std::vector<uint8_t>& b) { b[29] = 63; }},
      {"no levels", [](std::vector<uint8_t>& b) { b[33] = 0; }},
  };
  // The same KeyFile is reused for each case; this works only because a failed open leaves it
  // closed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(KeyFile::create(kPath, INV_PROD_NO), 0);
    c.damage(bytes());
    // Each damage reaches only the header, so open reports 38 rather than stopping the program.
    EXPECT_EQ(keys.open(kPath, platform::Access::kReadWrite), 38);
    EXPECT_FALSE(keys.is_open());
  }
}

TEST_F(KeyFileTest, UnreadableRootStopsTheOpen) {
  const struct {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"root page missing", [](std::vector<uint8_t>& b) { b.resize(600); }},
      {"root beyond the highest page", [](std::vector<uint8_t>& b) { b[0] = 2; }},
      {"root count above M", [](std::vector<uint8_t>& b) { b[512] = 63; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(KeyFile::create(kPath, INV_PROD_NO), 0);
    c.damage(bytes());
    KeyFile keys(INV_PROD_NO);
    // The stop carries the caller's stop_text rather than the default "ERROR IN OPEN".
    ProgramHalt h = halt_of([&] { keys.open(kPath, platform::Access::kReadWrite, "ERROR IN SET"); });
    EXPECT_EQ(h.code, 38);
    EXPECT_EQ(h.text, "ERROR IN SET");
  }
}

TEST_F(KeyFileTest, AscendingInsertsFillLeavesToM) {
  auto keys = fresh(INV_PROD_NO);  // M = 62
  for (long n = 1; n <= 200; ++n) keys->insert(product_image(n), static_cast<uint32_t>(n));
  // Ascending inserts append at the end of the last leaf, so each leaf fills to M before a new one
  // starts: 3 * 62 = 186, and 200 - 186 leaves 14 in the last.
  EXPECT_EQ(leaf_counts(files_, kPath, *keys), (std::vector<int>{62, 62, 62, 14}));
  // Four leaves fit under one root, so the tree has two levels.
  EXPECT_EQ(keys->header().levels, 2);
  EXPECT_EQ(keys->header().first_record, 1u);
  EXPECT_EQ(keys->header().last_record, 200u);
  EXPECT_EQ(keys->entry_count(), 200u);
  EXPECT_TRUE(check(kPath, INV_PROD_NO).empty());
}

TEST_F(KeyFileTest, DescendingInsertsSplitAtHalfM) {
  auto keys = fresh(INV_PROD_NO);
  // Each insert lands at index 0 of the leftmost leaf, so every split of that full leaf moves M /
  // 2 = 31 entries into a new leaf to its right.
  for (long n = 200; n >= 1; --n) keys->insert(product_image(n), static_cast<uint32_t>(n));
  std::vector<int> counts = leaf_counts(files_, kPath, *keys);
  ASSERT_GE(counts.size(), 3u);
  // The leftmost leaf still fills; every leaf split off it kept M / 2 entries.
  EXPECT_TRUE(std::all_of(counts.begin() + 1, counts.end(), [](int c) { return c == 31; }));
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 200);
  EXPECT_EQ(keys->header().first_record, 1u);
  EXPECT_EQ(keys->header().last_record, 200u);
  EXPECT_TRUE(check(kPath, INV_PROD_NO).empty());
}

TEST_F(KeyFileTest, LeafSplitPlacesTheNewEntryByItsIndex) {
  // A full root leaf of M = 5 splits: the new left node takes M / 2 = 2
  // entries, plus the new one when it belongs at index 0..2.
  const struct {
    const char* value;
    std::vector<int> counts;
  } cases[] = {{"a", {3, 3}}, {"e", {3, 3}}, {"fz", {2, 4}}, {"z", {5, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto keys = fresh(TST_WIDE_KEY);
    for (const char* v : {"b", "c", "f", "g", "h"}) keys->insert(text_image(TST_WIDE_KEY, v), 1);
    keys->insert(text_image(TST_WIDE_KEY, c.value), 2);
    EXPECT_EQ(leaf_counts(files_, kPath, *keys), c.counts);
    EXPECT_TRUE(check(kPath, TST_WIDE_KEY).empty());
  }
}

TEST_F(KeyFileTest, EqualImagesComeOutInRecordOrder) {
  auto keys = fresh(TST_WIDE_KEY);  // M = 5: the duplicates span many leaves
  std::vector<uint32_t> records(40);
  std::iota(records.begin(), records.end(), 1);
  std::shuffle(records.begin(), records.end(), std::mt19937(7));
  // Records come in shuffled order under two spellings; that they all come out as records 1 to 40
  // shows both spellings give one image, ordered by record number alone.
  for (uint32_t r : records) keys->insert(text_image(TST_WIDE_KEY, r % 2 ? "same" : "SAME"), r);
  keys->insert(text_image(TST_WIDE_KEY, "after"), 3);
  std::vector<Entry> all = walk_forward(*keys);
  ASSERT_EQ(all.size(), 41u);
  EXPECT_EQ(all[0].second, 3u);  // "AFTER" sorts before "SAME"
  for (uint32_t i = 1; i <= 40; ++i) EXPECT_EQ(all[i].second, i);
  EXPECT_TRUE(check(kPath, TST_WIDE_KEY).empty());

  KeyPosition pos;
  EXPECT_EQ(keys->find(text_image(TST_WIDE_KEY, "same"), pos), FindResult::kExact);
  EXPECT_EQ(pos.record, 1u);
  EXPECT_EQ(keys->find(text_image(TST_WIDE_KEY, "same"), 17, pos), FindResult::kExact);
  EXPECT_EQ(pos.record, 17u);
  // No "same" entry has a record of 41 or more and nothing sorts above it, so the position ends up
  // past the last entry.
  EXPECT_EQ(keys->find(text_image(TST_WIDE_KEY, "same"), 41, pos), FindResult::kPastEnd);
  // From past the end next() finds nothing, and previous() yields the last entry, record 40.
  EXPECT_FALSE(keys->next(pos));
  ASSERT_TRUE(keys->previous(pos));
  EXPECT_EQ(pos.record, 40u);
}

TEST_F(KeyFileTest, FindStepsAndCounts) {
  auto keys = fresh(INV_PROD_NO);
  // Product n carries record n / 10, so 10 to 1000 in steps of 10 gives records 1 to 100 in key
  // order.
  for (long n = 10; n <= 1000; n += 10) keys->insert(product_image(n), static_cast<uint32_t>(n / 10));
  KeyPosition pos;
  // 505 lies between 500 (record 50) and 510 (record 51), so the first entry not below it is 510.
  EXPECT_EQ(keys->find(product_image(505), pos), FindResult::kGreater);
  EXPECT_EQ(pos.record, 51u);
  ASSERT_TRUE(keys->previous(pos));
  EXPECT_EQ(pos.record, 50u);
  // A value below every entry lands on the first one, record 1, as kGreater.
  EXPECT_EQ(keys->find(product_image(-3), pos), FindResult::kGreater);
  EXPECT_EQ(pos.record, 1u);
  EXPECT_FALSE(keys->previous(pos));
  EXPECT_EQ(pos.record, 1u);  // stays on the first entry
  EXPECT_EQ(keys->find(product_image(2000), pos), FindResult::kPastEnd);
  // From the past-end position, previous() reaches the last entry, 1000 with record 100.
  ASSERT_TRUE(keys->previous(pos));
  EXPECT_EQ(pos.record, 100u);

  const std::vector<Entry> all = walk_forward(*keys);
  ASSERT_EQ(all.size(), 100u);
  for (uint32_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].second, i + 1);
  ASSERT_TRUE(keys->last(pos));
  EXPECT_EQ(pos.record, 100u);
}

TEST_F(KeyFileTest, PositionsAreFoundAgainAfterTheTreeChanged) {
  auto keys = fresh(TST_WIDE_KEY);
  for (int i = 0; i < 30; ++i)
    keys->insert(text_image(TST_WIDE_KEY, "k" + std::to_string(100 + 2 * i)), i + 1);
  KeyPosition pos;
  ASSERT_EQ(keys->find(text_image(TST_WIDE_KEY, "k120"), pos), FindResult::kExact);
  EXPECT_TRUE(keys->is_current(pos));

  // Splits around the position move it to another page or index.
  for (int i = 0; i < 10; ++i) keys->insert(text_image(TST_WIDE_KEY, "k119"), 100 + i);
  EXPECT_FALSE(keys->is_current(pos));
  ASSERT_EQ(keys->relocate(pos), FindResult::kExact);
  EXPECT_EQ(pos.record, 11u);
  ASSERT_TRUE(keys->previous(pos));
  // Equal images are ordered by record, so the entry just below k120 is the last k119, record 109.
  EXPECT_EQ(pos.record, 109u);

  // The entry itself vanishes: next gives the one above, previous the one below.
  KeyPosition a = pos, b = pos;
  ASSERT_TRUE(keys->next(a));
  ASSERT_TRUE(keys->next(b));
  EXPECT_EQ(a.record, 11u);
  keys->erase(text_image(TST_WIDE_KEY, "k120"), 11);
  ASSERT_TRUE(keys->next(a));
  // k120/11 has vanished, so next() continues from where it would lie, reaching k122, record 12.
  EXPECT_EQ(a.record, 12u);
  ASSERT_TRUE(keys->previous(b));
  // previous() from the vanished entry gives the last entry below it, k119/109, not the entry
  // before that.
  EXPECT_EQ(b.record, 109u);
  EXPECT_TRUE(check(kPath, TST_WIDE_KEY).empty());
}

TEST_F(KeyFileTest, DeletingEveryEntryOfOneLevelClearsTheRoot) {
  auto keys = fresh(INV_PROD_NO);
  for (long n = 1; n <= 5; ++n) keys->insert(product_image(n), static_cast<uint32_t>(n));
  // The first and last records follow the erasures: only 4 remains, so the header's first and last
  // record are both 4.
  for (long n : {3, 1, 5, 2}) keys->erase(product_image(n), static_cast<uint32_t>(n));
  EXPECT_EQ(keys->header().first_record, 4u);
  EXPECT_EQ(keys->header().last_record, 4u);
  keys->erase(product_image(4), 4);
  // Erasing the last entry of a one-level tree zeroes the whole of page 1.
  EXPECT_TRUE(std::all_of(page(1), page(2), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(keys->header().first_record, 0u);
  EXPECT_EQ(keys->header().last_record, 0u);
  EXPECT_EQ(keys->entry_count(), 0u);
  KeyPosition pos;
  EXPECT_FALSE(keys->first(pos));
  EXPECT_TRUE(check(kPath, INV_PROD_NO).empty());
}

TEST_F(KeyFileTest, RootCollapseLeavesTheOldRootAsItWas) {
  auto keys = fresh(INV_PROD_NO);
  // 63 entries overflow one leaf of M = 62 into a second leaf holding only entry 63, under a new
  // root.
  for (long n = 1; n <= 63; ++n) keys->insert(product_image(n), static_cast<uint32_t>(n));
  const uint32_t old_root = keys->header().root;
  ASSERT_EQ(keys->header().levels, 2);
  keys->erase(product_image(63), 63);  // the second leaf leaves the tree
  EXPECT_EQ(keys->header().levels, 1);
  EXPECT_NE(keys->header().root, old_root);
  // The collapsed root page is not rewritten: its count byte is still 1 and its first entry still
  // names the surviving leaf, which is now the root.
  EXPECT_EQ(page(old_root)[kNodeCountAt], 1);  // its single entry is still there
  EXPECT_EQ(get_u32(page(old_root) + kNodeEntriesAt), keys->header().root);
  EXPECT_EQ(keys->header().last_leaf, keys->header().root);
  EXPECT_EQ(keys->header().last_record, 62u);
  EXPECT_TRUE(check(kPath, INV_PROD_NO).empty());
}

TEST_F(KeyFileTest, EmptyImagesAreNeitherStoredNorWritten) {
  auto keys = fresh(INV_PROD_NO);
  std::vector<uint8_t> before = bytes();
  // Product 0 gives an empty image for this key; the byte comparison below shows that neither the
  // insert nor the erase wrote anything.
  keys->insert(product_image(0), 9);
  keys->erase(product_image(0), 9);
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(keys->entry_count(), 0u);
}

// Records the offsets written to one file, to see the order of writes.
class RecordingFiles : public platform::ForwardingFiles {
 public:
  explicit RecordingFiles(platform::MemoryFiles& inner) : ForwardingFiles(inner) {}
  std::vector<uint64_t> writes;
  int flushes = 0;

  // Wraps each opened file in a Handle, so every write_at offset and every flush through it is
  // recorded on this object.
  std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                       int& error) override {
    auto file = inner_files().open(path, access, error);
    return file ? std::make_unique<Handle>(std::move(file), *this) : nullptr;
  }

 private:
  class Handle : public platform::ForwardingFile {
   public:
    Handle(std::unique_ptr<platform::File> f, RecordingFiles& owner)
        : ForwardingFile(std::move(f)), owner_(owner) {}
    platform::IoResult write_at(uint64_t o, const void* b, size_t n) override {
      owner_.writes.push_back(o);
      return inner().write_at(o, b, n);
    }
    int flush() override {
      ++owner_.flushes;
      return inner().flush();
    }

   private:
    RecordingFiles& owner_;
  };
};

TEST_F(KeyFileTest, ChangesWriteNodesThenTheHeaderAndLeaveFlushingToTheCaller) {
  RecordingFiles recording(files_);
  platform::Services s;
  s.files = &recording;
  platform::ServicesScope scope(s);
  auto keys = fresh(INV_PROD_NO);
  // 62 entries fill the single root leaf exactly, so the next insert must split and grow a root.
  for (long n = 1; n <= 62; ++n) keys->insert(product_image(n), static_cast<uint32_t>(n));
  for (int op = 0; op < 2; ++op) {
    recording.writes.clear();
    if (op == 0)
      keys->insert(product_image(63), 63);  // a new leaf and a new root
    else
      keys->erase(product_image(63), 63);  // a leaf leaves, the root collapses
    ASSERT_GE(recording.writes.size(), 3u);
    // Offset 0 holds the header, so the last write is the header and every earlier write is a node
    // page.
    EXPECT_EQ(recording.writes.back(), 0u);
    EXPECT_TRUE(
        std::all_of(recording.writes.begin(), recording.writes.end() - 1, [](uint64_t o) { return o > 0; }));
  }
  // Neither insert nor erase flushes; only the explicit flush() below does.
  EXPECT_EQ(recording.flushes, 0);
  keys->flush();
  EXPECT_EQ(recording.flushes, 1);
}

// Among many entries with one image, inserts and deletes find their place by
// descending the tree, not by walking the leaves of the image: a few pages
// per change instead of one per leaf.
TEST_F(KeyFileTest, PlaceAmongEqualImagesIsFoundByDescending) {
  const KeyImage same = text_image(TST_WIDE_KEY, "same");
  auto keys = fresh(TST_WIDE_KEY);
  // Ascending records fill leaves of M = 5, so 1,000 entries of one image take 200 leaves.
  for (uint32_t r = 2; r <= 2000; r += 2) keys->insert(same, r);  // 1,000 entries, 200 leaves
  keys->insert(text_image(TST_WIDE_KEY, "zz"), 5000);
  // Closing the key and opening a new one through counting makes every page that the later calls
  // need come through the read counter.
  keys.reset();

  platform::FaultyFiles counting(files_);
  platform::services().files = &counting;
  KeyFile k(TST_WIDE_KEY);
  ASSERT_EQ(k.open(kPath, platform::Access::kReadWrite), 0);
  ASSERT_GE(k.header().levels, 4);
  // Reads done by open itself are excluded; only the six changes and searches below are counted.
  const int before = counting.count(platform::FaultyFiles::Op::kRead);
  k.insert(same, 2001);  // after every entry of the image
  k.insert(same, 1001);  // in the middle
  k.insert(same, 1);     // before them all
  k.erase(same, 1000);
  k.erase(same, 2000);
  KeyPosition pos;
  // Records 1501 is absent; the next record of the image is 1502, so the result is kGreater.
  EXPECT_EQ(k.find(same, 1501, pos), FindResult::kGreater);
  EXPECT_EQ(pos.record, 1502u);
  const int reads = counting.count(platform::FaultyFiles::Op::kRead) - before;
  // Walking the leaves of the image would cost up to 200 reads per call; descending costs a few
  // pages per level.
  EXPECT_LE(reads, 6 * 40) << "six searches among 200 leaves of one image";
  // k is closed while counting, through which its file was opened, is still in the services.
  k.close();
  platform::services().files = &files_;

  EXPECT_TRUE(check(kPath, TST_WIDE_KEY).empty());
  KeyFile again(TST_WIDE_KEY);
  ASSERT_EQ(again.open(kPath, platform::Access::kReadWrite), 0);
  std::vector<uint32_t> want = {1};
  for (uint32_t r = 2; r <= 1998; r += 2) {
    if (r == 1000) continue;
    want.push_back(r);
    // 1000 was erased, so 1001 comes straight after 998 in the walk.
    if (r == 1000 - 2) want.push_back(1001);
  }
  want.push_back(2001);
  want.push_back(5000);
  std::vector<uint32_t> got;
  for (const Entry& e : walk_forward(again)) got.push_back(e.second);
  EXPECT_EQ(got, want);
}

// A key of thousands of pages keeps its pages in a cache table that grows
// with the file, past one large block: inserts and erasures in random order
// read back, through it, exactly what a model holds.
TEST_F(KeyFileTest, LargeKeyReadsBackThroughItsGrownPageCache) {
  auto keys = fresh(TST_WIDE_KEY);  // M = 5: a page per three or four entries
  std::mt19937 random(11);
  std::vector<Entry> model;
  for (uint32_t r = 1; r <= 40000; ++r) {
    char text[16];
    // Values drawn from 100,000 choices repeat among 40,000 records, so many entries share an
    // image and are ordered by record.
    std::snprintf(text, sizeof text, "v%06u", static_cast<unsigned>(random() % 100000));
    model.emplace_back(text_image(TST_WIDE_KEY, text), r);
    keys->insert(model.back().first, r);
  }
  // The test needs a key of more than 8192 pages, so that the page cache grows past its first
  // block.
  ASSERT_GT(keys->header().highest_page, 8192u);
  // Shuffling before popping from the back erases 5000 entries chosen at random, not the last ones
  // inserted.
  std::shuffle(model.begin(), model.end(), random);
  for (int n = 0; n < 5000; ++n) {
    keys->erase(model.back().first, model.back().second);
    model.pop_back();
  }
  // Sorting by image, then record, is the key's own order, which walk_forward() must reproduce.
  std::sort(model.begin(), model.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.first, a.second) < std::tie(b.first, b.second);
  });
  EXPECT_TRUE(walk_forward(*keys) == model);
  // The key file is closed before check() reads the file on its own.
  keys.reset();
  EXPECT_TRUE(check(kPath, TST_WIDE_KEY).empty());
}

// ---- Damaged files ----------------------------------------------------------

class DamagedKeyFile : public KeyFileTest {
 public:
  // A three-level tree of the wide key (M = 5), then reopened after `damage`.
  void build_then(void (*damage)(DamagedKeyFile&)) {
    {
      // The inner scope closes the built key before the damage is made, so the reopened key loads
      // the damaged bytes.
      auto built = fresh(TST_WIDE_KEY);
      // 60 entries v1000 to v1059 with records 1 to 60, enough for three levels at M = 5.
      for (int i = 0; i < 60; ++i)
        built->insert(text_image(TST_WIDE_KEY, "v" + std::to_string(1000 + i)), i + 1);
      ASSERT_GE(built->header().levels, 3);
      first_leaf = leaf_page(*built);
    }
    damage(*this);
    keys = std::make_unique<KeyFile>(TST_WIDE_KEY);
    ASSERT_EQ(keys->open(kPath, platform::Access::kReadWrite), 0);
  }
  uint32_t leaf_page(KeyFile& k) {
    KeyPosition pos;
    k.first(pos);
    return pos.page;
  }
  // The root's page number as stored in the first four header bytes, read straight from the file
  // rather than from the key file.
  uint32_t header_root() { return get_u32(&bytes()[0]); }
  // The last leaf's page number, read from header bytes 12 to 15.
  uint32_t header_last_leaf() { return get_u32(&bytes()[12]); }
  uint32_t first_leaf = 0;
  std::unique_ptr<KeyFile> keys;
};

TEST_F(DamagedKeyFile, StopsInsteadOfReadingBadPages) {
  const struct {
    const char* what;
    void (*damage)(DamagedKeyFile&);
    const char* text;
  } cases[] = {
      {"child page 0", [](DamagedKeyFile& t) { put_u32(t.page(t.header_root()) + kNodeEntriesAt, 0); },
       "ERROR IN GETNODE"},
      {"child beyond the highest page",
       [](DamagedKeyFile& t) { put_u32(t.page(t.header_root()) + kNodeEntriesAt, 5000); },
       "ERROR IN GETNODE"},
      {"leaf count above M", [](DamagedKeyFile& t) { t.page(t.first_leaf)[kNodeCountAt] = 6; },
       "ERROR IN GETNODE"},
      {"next link cycle",
       [](DamagedKeyFile& t) { put_u32(t.page(t.first_leaf) + kNodeNextAt, t.first_leaf); },
       "ERROR IN GETNODE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build_then(c.damage);
    // check() must see each damage before the walk is made to stop on it.
    EXPECT_FALSE(check(kPath, TST_WIDE_KEY).empty());
    ProgramHalt h = halt_of([&] {
      KeyPosition pos;
      // A full forward walk and a jump to the last entry reach every leaf and the paths from the
      // root, so each damage is met along the way.
      for (bool ok = keys->first(pos); ok;) ok = keys->next(pos);
      keys->last(pos);
    });
    EXPECT_EQ(h.code, 38);
    EXPECT_EQ(h.text, c.text);
  }
}

TEST_F(DamagedKeyFile, OpenRefusesAHighestPageBeyondTheFile) {
  const struct {
    const char* what;
    void (*damage)(DamagedKeyFile&);
  } cases[] = {
      {"file cut inside the last leaf",
       [](DamagedKeyFile& t) { t.bytes().resize(t.header_last_leaf() * kKeyPageSize + 100); }},
      {"highest page 0xFFFFFFFE", [](DamagedKeyFile& t) { put_u32(&t.bytes()[8], 0xFFFFFFFE); }},
      {"highest page 0xFFFFFFFF", [](DamagedKeyFile& t) { put_u32(&t.bytes()[8], 0xFFFFFFFF); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build_then([](DamagedKeyFile&) {});
    // The sound key is closed before the header or length is damaged, and a separate KeyFile does
    // the reopen.
    keys.reset();
    c.damage(*this);
    KeyFile reopened(TST_WIDE_KEY);
    EXPECT_EQ(reopened.open(kPath, platform::Access::kReadWrite), 38);
    EXPECT_FALSE(reopened.is_open());
  }
}

// A leaf whose link leads back round (to itself, or to an earlier leaf) in a
// key whose leaves all hold entries: walking on must stop with 38, however
// the walk is driven (steps one call at a time, as NEXT, SKIP and the
// reports make them).
TEST_F(DamagedKeyFile, WalksRoundACycleOfLeavesStop) {
  const struct {
    const char* what;
    bool forward;
    void (*damage)(DamagedKeyFile&);
  } cases[] = {
      {"next link of the first leaf to itself", true,
       [](DamagedKeyFile& t) { put_u32(t.page(t.first_leaf) + kNodeNextAt, t.first_leaf); }},
      {"next link of the last leaf to the first", true,
       [](DamagedKeyFile& t) { put_u32(t.page(t.header_last_leaf()) + kNodeNextAt, t.first_leaf); }},
      {"previous link of the first leaf to the last", false,
       [](DamagedKeyFile& t) { put_u32(t.page(t.first_leaf) + kNodePrevAt, t.header_last_leaf()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build_then(c.damage);
    int steps = 0;
    ProgramHalt h = halt_of([&] {
      KeyPosition pos;
      bool ok = c.forward ? keys->first(pos) : keys->last(pos);
      // 60 entries: far fewer steps than this end the walk unless it circles.
      for (; ok && steps < 100000; ++steps) ok = c.forward ? keys->next(pos) : keys->previous(pos);
    });
    EXPECT_EQ(h.code, 38);
    EXPECT_EQ(h.text, "ERROR IN GETNODE");
    // With 60 entries, a stop within 200 steps shows the cycle is caught within a few rounds of
    // the key.
    EXPECT_LE(steps, 200);
  }
}

// Walking forward and back over the same leaves, or walking the whole key
// again from a new start, is no cycle.
TEST_F(DamagedKeyFile, LongWalksOverASoundKeyGoOn) {
  build_then([](DamagedKeyFile&) {});
  KeyPosition pos;
  ASSERT_TRUE(keys->first(pos));
  // Each round takes 59 steps each way, 2360 in all, far more entries than the key holds; this
  // passes only because each change of direction begins a new walk with a fresh allowance.
  for (int round = 0; round < 20; ++round) {
    int forward = 0, back = 0;
    while (keys->next(pos)) ++forward;
    while (keys->previous(pos)) ++back;
    ASSERT_EQ(forward, 59);
    ASSERT_EQ(back, 59);
  }
  // After the last round pos rests on the first entry, so each pair steps onto the second entry
  // and back, reversing direction 400 times.
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(keys->next(pos));
    ASSERT_TRUE(keys->previous(pos));
  }
}

TEST_F(DamagedKeyFile, MissingEntryStopsTheDelete) {
  build_then([](DamagedKeyFile&) {});
  // v1001 is i = 1 and so carries record 2; the entry (v1001, 7) does not exist.
  ProgramHalt h = halt_of([&] { keys->erase(text_image(TST_WIDE_KEY, "v1001"), 7); });
  EXPECT_EQ(h.code, 46);
  EXPECT_EQ(h.text, "UNABLE TO DELETE KEY");
}

TEST_F(DamagedKeyFile, ParentWithoutTheChildStopsTheInsert) {
  // The leftmost leaf's parent no longer lists it: a split there cannot
  // place the new node.
  build_then([](DamagedKeyFile& t) {
    uint8_t* leaf = t.page(t.first_leaf);
    // The leftmost leaf now names the root as its parent, but with three levels the root lists
    // only inner nodes.
    put_u32(leaf + kNodeParentAt, t.header_root());
  });
  ProgramHalt h = halt_of([&] {
    // "a" sorts before every "v" entry, so each insert goes to the leftmost leaf; once that leaf
    // overflows, its split needs its parent to list it.
    for (int i = 0; i < 10; ++i) keys->insert(text_image(TST_WIDE_KEY, "a"), 500 + i);
  });
  EXPECT_EQ(h.code, 38);
  // The text carries a trailing space, as listed in the key file's failure contract.
  EXPECT_EQ(h.text, "ERROR IN ADDKEY ");
}

}  // namespace
}  // namespace storage
