// The history of changes: what each change appends, how it is read back,
// and what a damaged or hostile history file gives.
#include "storage/history.h"

#include "storage/batch.h"
#include "storage/engine_test_support.h"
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

}  // namespace
}  // namespace storage::engine_test
