// The history of changes: what each change appends, how it is read back,
// and what a damaged or hostile history file gives.
#include "storage/history.h"

#include "storage/batch.h"
#include "storage/crc32c.h"
#include "storage/engine_test_support.h"
#include "storage/file_ops.h"
#include "storage/history_format.h"

namespace storage::engine_test {
namespace {

int64_t fixed_now() { return 1700000000; }

class HistoryTest : public EngineWorld {
 protected:
  HistoryTest() {
    set_history_user("clerk");
    set_history_command("inventory");
    set_history_clock(fixed_now);
    EXPECT_EQ(CREATE(LOCATION), 0);
  }
  void add_location(const char* name) {
    buffer(LOCATION).set_string(LOC_LOCATION, name);
    ASSERT_EQ(ADD(LOCATION), 0);
  }
  std::vector<HistoryEntry> entries(uint32_t record = 0) {
    std::vector<HistoryEntry> out;
    EXPECT_EQ(read_history(LOCATION, record, out), "");
    return out;
  }
};

TEST_F(HistoryTest, EveryChangeAppendsOneEntryReadBackPerRecord) {
  add_location("A");
  add_location("B");
  set_history_reason("recount");
  ASSERT_EQ(GET(LOCATION, 1), 0);
  buffer(LOCATION).set_string(LOC_LOCATION, "C");
  ASSERT_EQ(PUT(LOCATION), 0);
  set_history_reason("");
  ASSERT_EQ(GET(LOCATION, 2), 0);
  ASSERT_EQ(DELETE(LOCATION), 0);

  const std::vector<HistoryEntry> all = entries();
  ASSERT_EQ(all.size(), 4u);
  const struct {
    HistoryOp op;
    uint32_t record;
    const char* before;
    const char* after;
    const char* reason;
  } want[] = {{HistoryOp::kAdd, 1, "", "A", ""},
              {HistoryOp::kAdd, 2, "", "B", ""},
              {HistoryOp::kPut, 1, "A", "C", "recount"},
              {HistoryOp::kDelete, 2, "B", "", ""}};
  for (size_t i = 0; i < all.size(); ++i) {
    const HistoryEntry& e = all[i];
    EXPECT_EQ(e.sequence, i + 1);
    EXPECT_EQ(e.op, want[i].op) << i;
    EXPECT_EQ(e.record, want[i].record) << i;
    EXPECT_EQ(e.user, "clerk");
    EXPECT_EQ(e.command, "inventory");
    EXPECT_EQ(e.reason, want[i].reason) << i;
    EXPECT_EQ(e.utc_seconds, fixed_now());
    const std::vector<FieldChange> changes = changed_fields(LOCATION, e);
    ASSERT_EQ(changes.size(), 1u) << i;
    EXPECT_EQ(changes[0].field, "LOC:LOCATION");
    EXPECT_EQ(changes[0].before, want[i].before) << i;
    EXPECT_EQ(changes[0].after, want[i].after) << i;
  }
  // Per record, through the index and the back chain: its own, oldest first.
  const std::vector<HistoryEntry> first = entries(1);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].sequence, 1u);
  EXPECT_EQ(first[1].sequence, 3u);
  EXPECT_EQ(entries(2).size(), 2u);
  EXPECT_TRUE(entries(3).empty());
}

TEST_F(HistoryTest, AJournalLeftBehindReplaysWithOrWithoutHistoryRanges) {
  const struct {
    bool history;          // when the change was made (off: a journal as earlier versions wrote)
    bool history_removed;  // the history files deleted before the next start (allowed)
  } cases[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.history) + std::to_string(c.history_removed);
    files_.remove("/mem/LOCATION.HST");
    files_.remove("/mem/LOCATION.HSX");
    EXPECT_EQ(CREATE(LOCATION), 0);
    reset_engine();
    set_history_enabled(c.history);
    ASSERT_EQ(OPEN(LOCATION), 0);
    set_journal_limit(1 << 20);
    add_location("A");
    checkpoint_all();
    add_location("B");
    engine() = Engine{};  // the program dies: its last change is in the journal alone
    files_.crash();
    if (c.history_removed) {
      files_.remove("/mem/LOCATION.HST");
      files_.remove("/mem/LOCATION.HSX");
    }
    set_history_enabled(true);
    ASSERT_EQ(OPEN(LOCATION), 0) << what;
    EXPECT_EQ(GET(LOCATION, 1), 0) << what;
    EXPECT_EQ(GET(LOCATION, 2), 0) << what;
    // A history deleted meanwhile takes nothing from the journal and starts
    // afresh with the next change.
    const std::vector<HistoryEntry> all = entries();
    ASSERT_EQ(all.size(), c.history && !c.history_removed ? 2u : 0u) << what;
    add_location("C");
    ASSERT_EQ(entries().size(), all.size() + 1) << what;
    EXPECT_EQ(entries().back().sequence, all.size() + 1) << what;
    reset_engine();
  }
}

TEST_F(HistoryTest, CreateSetsTheOldHistoryAsideAndNoHistoryWritesNone) {
  add_location("A");
  reset_engine();
  ASSERT_EQ(CREATE(LOCATION), 0);
  EXPECT_TRUE(files_.exists("/mem/LOCATION.HSO"));
  EXPECT_FALSE(files_.exists("/mem/LOCATION.HST"));
  EXPECT_FALSE(files_.exists("/mem/LOCATION.HSX"));
  add_location("B");
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].sequence, 1u);
  reset_engine();
  // With the history off, nothing is created, written or set aside.
  set_history_enabled(false);
  const std::vector<uint8_t> kept = files_.bytes("/mem/LOCATION.HST");
  ASSERT_EQ(CREATE(CATEGORY), 0);
  ASSERT_EQ(CREATE(LOCATION), 0);
  buffer(CATEGORY).set_string(CAT_CATEGORY, "TOOLS");
  ASSERT_EQ(ADD(CATEGORY), 0);
  add_location("C");
  reset_engine();
  EXPECT_FALSE(files_.exists("/mem/CATEGORY.HST"));
  EXPECT_EQ(files_.bytes("/mem/LOCATION.HST"), kept);
}

}  // namespace
}  // namespace storage::engine_test

namespace storage::engine_test {
namespace {

// A history of three entries (records 1, 2, then 1 again) and where each
// entry ends.
class HostileHistoryTest : public HistoryTest {
 protected:
  HostileHistoryTest() {
    add_location("A");
    add_location("B");
    EXPECT_EQ(GET(LOCATION, 1), 0);
    buffer(LOCATION).set_string(LOC_LOCATION, "C");
    EXPECT_EQ(PUT(LOCATION), 0);
    reset_engine();
    original = files_.bytes(kHistory);
    for (const HistoryEntry& e : entries()) starts.push_back(e.offset);
    // Without the room of zeros the file grew by.
    const HistoryEntry last = entries().back();
    original.resize(last.offset + history_entry_length(last));
    starts.push_back(original.size());
  }
  void write_history(const std::vector<uint8_t>& bytes) {
    files_.remove(kHistory);
    files_.bytes(kHistory) = bytes;
  }
  static void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  const std::string kHistory = "/mem/LOCATION.HST";
  const std::string kIndex = "/mem/LOCATION.HSX";
  std::vector<uint8_t> original;
  std::vector<uint64_t> starts;  // of each entry, then the file's end
};

TEST_F(HostileHistoryTest, ATornTailIsNeverReadAsAWholeEntry) {
  ASSERT_EQ(starts.size(), 4u);
  for (size_t length = 0; length <= original.size(); ++length) {
    write_history({original.begin(), original.begin() + static_cast<long>(length)});
    std::vector<HistoryEntry> out;
    const std::string problem = read_history(LOCATION, 0, out);
    size_t whole = 0;
    while (whole + 1 < starts.size() && starts[whole + 1] <= length) ++whole;
    const bool at_boundary = length == 0 || std::find(starts.begin(), starts.end(), length) != starts.end();
    EXPECT_EQ(out.size(), length < kHistoryHeaderLength ? 0 : whole) << length;
    EXPECT_EQ(problem.empty(), at_boundary) << length << ": " << problem;
    // Per record, through an index that no longer describes the file.
    out.clear();
    read_history(LOCATION, 1, out);
    EXPECT_EQ(out.size(), whole >= 3 ? 2u : whole >= 1 ? 1u : 0u) << length;
  }
}

TEST_F(HostileHistoryTest, DamagedEntriesGiveAMessageAndTheEntriesBefore) {
  const size_t second = starts[1];
  const struct {
    const char* what;
    size_t at;  // a 4-byte field of the second entry
    uint32_t value;
    bool checksum_made_good;  // the entry's checksum written for the new bytes
    const char* message;
  } cases[] = {{"length of zero before more entries", 0, 0, false, "impossible length"},
               {"length below a head", 0, 10, false, "impossible length"},
               {"length past any entry", 0, 0xFFFFFFFFu, false, "impossible length"},
               {"length past the file", 0, 100000, false, "cut short"},
               {"checksum", 4, 0x12345678, false, "checksum"},
               {"a byte of the record", 60, 0x41414141, false, "checksum"},
               {"texts longer than the entry", 44, 10, true, "do not add up"},
               {"unknown operation", 40, 0x00050009, true, "unknown operation"}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = original;
    put_u32(bytes, second + c.at, c.value);
    if (c.checksum_made_good) {
      const uint8_t* entry = bytes.data() + second;
      const size_t length = starts[2] - second;
      put_u32(bytes, second + 4, crc32c(entry + 8, length - 8, crc32c(entry, 4)));
    }
    write_history(bytes);
    std::vector<HistoryEntry> out;
    const std::string problem = read_history(LOCATION, 0, out);
    EXPECT_EQ(out.size(), 1u) << c.what;
    EXPECT_NE(problem.find("offset " + std::to_string(second)), std::string::npos)
        << c.what << ": " << problem;
    EXPECT_NE(problem.find(c.message), std::string::npos) << c.what << ": " << problem;
  }
}

TEST_F(HostileHistoryTest, AnIndexThatLiesIsNotFollowed) {
  // Each slot of record 1 points somewhere wrong: another record's entry,
  // the middle of an entry, past the end, into the header. The entries of
  // record 1 are still found (by a scan), and nothing else is.
  const uint64_t wrong[] = {starts[1], starts[1] + 3, original.size() + 100, 8};
  for (uint64_t at : wrong) {
    std::vector<uint8_t>& index = files_.bytes(kIndex);
    ASSERT_GE(index.size(), kHistoryIndexHeaderLength + 8u);
    for (int i = 0; i < 8; ++i) index[kHistoryIndexHeaderLength + i] = static_cast<uint8_t>(at >> (8 * i));
    const std::vector<HistoryEntry> first = entries(1);
    ASSERT_EQ(first.size(), 2u) << at;
    EXPECT_EQ(first[0].offset, starts[0]) << at;
    EXPECT_EQ(first[1].offset, starts[2]) << at;
  }
}

}  // namespace
}  // namespace storage::engine_test
