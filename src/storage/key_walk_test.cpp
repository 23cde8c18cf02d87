// Walks through a key, one step per call, that go further than an unchanged,
// sound tree allows: a cycle of damaged leaf links must stop them with 38;
// anything else (a tree changed where the walker could not see it, a header
// whose entry count is short) must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/key_test_support.h"

namespace storage {
namespace {

using namespace key_test;

const std::string kPath = "/mem/INVENTRY.K01";

KeyImage value(const std::string& text) { return text_image(TST_WIDE_KEY, text); }
KeyImage value(int n) { return value("v" + std::to_string(n)); }

class KeyWalkTest : public KeyWorld {
 protected:
  // Entries v1000 to v1059 for records 1 to 60: twelve full leaves of five
  // (the wide key's M), three levels.
  void SetUp() override {
    ASSERT_EQ(KeyFile::create(kPath, TST_WIDE_KEY), 0);
    ASSERT_EQ(writer.open(kPath, platform::Access::kReadWrite), 0);
    for (int i = 0; i < 60; ++i) writer.insert(value(1000 + i), static_cast<uint32_t>(i + 1));
    ASSERT_EQ(writer.header().levels, 3);
  }

  // Walks `reader` from its first entry to its last (or from its last to its
  // first), reading the header and root again before each step as a
  // read-only copy does; `between(n)` runs before the step that follows the
  // n-th entry delivered. Returns the stop the walk made (code 0: none).
  template <class F>
  ProgramHalt walk(KeyFile& reader, bool forward, std::vector<uint32_t>& delivered, F&& between) {
    try {
      KeyPosition pos;
      for (bool ok = forward ? reader.first(pos) : reader.last(pos); ok && delivered.size() < 100000;
           ok = forward ? reader.next(pos) : reader.previous(pos)) {
        delivered.push_back(pos.record);
        between(delivered.size());
        reader.reload();
      }
    } catch (const ProgramHalt& h) {
      return h;
    }
    return ProgramHalt{kNoError, "", {}};
  }

  KeyFile writer{TST_WIDE_KEY};
};

// Another program moves three entries from behind a reader's walk to ahead
// of it. Each leaves a leaf that keeps its last entry and goes into a leaf
// with room, before its last entry: the header and the root read the same
// as before, so the reader cannot tell that the tree changed, and its walk
// meets more entries than the key holds.
TEST_F(KeyWalkTest, AReaderWalksOnWhenEntriesMoveAheadOfItUnseen) {
  for (int n : {1041, 1046, 1051}) writer.erase(value(n), static_cast<uint32_t>(n - 999));
  KeyFile reader(TST_WIDE_KEY);
  ASSERT_EQ(reader.open(kPath, platform::Access::kReadOnly), 0);
  bool unseen = false;
  std::vector<uint32_t> delivered;
  const ProgramHalt stop = walk(reader, true, delivered, [&](size_t n) {
    if (n != 16) return;
    const struct {
      int from;
      const char* to;
    } moves[] = {{1001, "v1042a"}, {1002, "v1047a"}, {1006, "v1052a"}};
    for (const auto& m : moves) {
      const uint32_t record = static_cast<uint32_t>(m.from - 999);
      writer.erase(value(m.from), record);
      writer.insert(value(m.to), record);
    }
    unseen = !reader.reload();
  });
  ASSERT_TRUE(unseen) << "the moves changed the header or the root";
  EXPECT_EQ(stop.code, kNoError) << stop.text;
  // 57 entries, and the three moved ones met twice.
  EXPECT_EQ(delivered.size(), 60u);
  for (uint32_t record : {2u, 3u, 7u}) EXPECT_EQ(std::count(delivered.begin(), delivered.end(), record), 2);
  EXPECT_EQ(delivered.back(), 60u);
}

// A header that counts fewer entries than the leaves hold is damage the
// checker reports; it is no cycle, and walks over it reach the end.
TEST_F(KeyWalkTest, AShortEntryCountStopsNoWalk) {
  writer.close();
  put_u32(&files_.bytes(kPath)[4], 1);
  KeyFile reader(TST_WIDE_KEY);
  ASSERT_EQ(reader.open(kPath, platform::Access::kReadOnly), 0);
  for (bool forward : {true, false}) {
    std::vector<uint32_t> delivered;
    const ProgramHalt stop = walk(reader, forward, delivered, [](size_t) {});
    EXPECT_EQ(stop.code, kNoError) << stop.text;
    EXPECT_EQ(delivered.size(), 60u);
  }
}

// Reading the header and root again before every step, as a read-only copy
// does, must not let a walk round a cycle of leaf links go on for ever.
TEST_F(KeyWalkTest, AReaderWalkRoundACycleStops) {
  KeyPosition first;
  ASSERT_TRUE(writer.first(first));
  const uint32_t last_leaf = writer.header().last_leaf;
  writer.close();
  put_u32(&files_.bytes(kPath)[last_leaf * kKeyPageSize + kNodeNextAt], first.page);
  KeyFile reader(TST_WIDE_KEY);
  ASSERT_EQ(reader.open(kPath, platform::Access::kReadOnly), 0);
  std::vector<uint32_t> delivered;
  const ProgramHalt stop = walk(reader, true, delivered, [](size_t) {});
  EXPECT_EQ(stop.code, 38);
  EXPECT_EQ(stop.text, "ERROR IN GETNODE");
  EXPECT_LE(delivered.size(), 200u);
}

}  // namespace
}  // namespace storage
