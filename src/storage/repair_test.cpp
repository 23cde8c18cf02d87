// Headers that do not fit their file's length, and the start-up repair of a
// file whose change was cut off: never-written space is no record.
#include "storage/engine_test_support.h"

namespace storage::engine_test {
namespace {

constexpr uint32_t kOffset = 137;  // LOCATION.DAT's data offset
constexpr uint32_t kSlot = 25;     // and slot length

class RepairTest : public EngineWorld {
 protected:
  // LOCATION.DAT with the locations A, B, C, D in slots 1 to 4, closed.
  void four_locations() {
    ASSERT_EQ(CREATE(LOCATION), 0);
    for (const char* name : {"A", "B", "C", "D"}) {
      buffer(LOCATION).set_string(LOC_LOCATION, name);
      ASSERT_EQ(ADD(LOCATION), 0);
    }
    close_all();
  }
  std::vector<uint8_t>& data() { return files_.bytes(path("LOCATION.DAT")); }
  uint8_t* slot(uint32_t n) { return &data()[kOffset + (n - 1) * kSlot]; }
  void leave_marker() { files_.bytes(path("LOCATION.DIRTY")) = {'x'}; }

  // OPEN asks for the rebuild; BUILD repairs and re-keys.
  const DataHeader& rebuild() {
    EXPECT_EQ(OPEN(LOCATION), 46);
    BUILD(LOCATION);
    EXPECT_EQ(ERROR_CODE(), 0);
    EXPECT_EQ(check_keys(LOCATION), std::vector<std::string>{});
    return engine().file(FileId::kLocation).data->header();
  }

  // The locations in key order.
  std::vector<std::string> in_key_order() {
    std::vector<std::string> out;
    SET(LOC_LOCATE);
    while (NEXT(LOCATION) == 0) out.push_back(buffer(LOCATION).get_string(LOC_LOCATION).substr(0, 1));
    return out;
  }
};

// A slot count the length cannot hold, or a data offset other than the
// declared one, would put later writes far past the end or over the tables.
TEST_F(RepairTest, HeaderThatDoesNotFitTheFileIsADamagedFile) {
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"slot count 0x10000000", 5, 0x10000000},
      {"slot count one above the slots", 5, 5},
      {"data offset 85", 21, 85},
      {"data offset one slot further", 21, kOffset + kSlot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(four_locations());
    put_u32(&data()[c.at], c.value);
    const std::vector<uint8_t> damaged = data();
    ProgramHalt stop = stop_of([] { OPEN(LOCATION); });
    EXPECT_EQ(stop.code, 36);
    EXPECT_EQ(stop.text, "ERROR IN OPEN");
    stop = stop_of([] { GET(LOCATION, 1); });
    EXPECT_EQ(stop.code, 36);
    EXPECT_EQ(stop.text, "ERROR FROM GET");
    stop = stop_of([] { BUILD(LOCATION); });
    EXPECT_EQ(stop.code, 36);
    EXPECT_EQ(stop.text, "ERROR IN BUILD");
    EXPECT_EQ(data(), damaged);  // nothing written

    // After a crash the start-up repairs the header from the length instead.
    leave_marker();
    const DataHeader& h = rebuild();
    EXPECT_EQ(h.slot_count, 4u);
    EXPECT_EQ(h.data_offset, kOffset);
    EXPECT_EQ(in_key_order(), (std::vector<std::string>{"A", "B", "C", "D"}));
    close_all();
  }
}

// What a crash or a full disk leaves behind an append: never-written slots
// (zeros), a partial slot, or both. The repair cuts them off.
TEST_F(RepairTest, RepairCutsNeverWrittenSpaceAtTheEnd) {
  const struct {
    const char* what;
    size_t zero_slots;
    size_t partial;  // bytes of a last, partial slot
    uint8_t partial_status;
  } cases[] = {
      {"zero tail", 1000, 0, 0},
      {"zero tail with a partial zero slot", 3, 7, 0},
      {"partial slot of a cut-off append", 0, 12, kSlotAdded},
      {"partial slot, status byte only", 0, 1, kSlotAdded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(four_locations());
    data().resize(data().size() + c.zero_slots * kSlot, 0);
    if (c.partial) {
      data().push_back(c.partial_status);
      data().resize(data().size() + c.partial - 1, 'Q');
    }
    leave_marker();
    const DataHeader& h = rebuild();
    EXPECT_EQ(data().size(), kOffset + 4 * kSlot);
    EXPECT_EQ(h.slot_count, 4u);
    EXPECT_EQ(h.deleted_count, 0u);
    EXPECT_EQ(h.highest, 4u);
    EXPECT_EQ(RECORDS(LOC_LOCATE), 4u);
    EXPECT_TRUE(repair_notes().empty());
    close_all();
  }
}

// A never-written slot among written ones (an append whose slot never
// reached the disk while a later one did) is freed, reported, and taken by
// the next ADD.
TEST_F(RepairTest, NeverWrittenSlotAmongRecordsIsFreedAndReported) {
  ASSERT_NO_FATAL_FAILURE(four_locations());
  std::fill_n(slot(2), kSlot, 0);
  slot(3)[0] = 0x41;  // a status byte this program never writes
  data().resize(data().size() + 5 * kSlot, 0);
  leave_marker();
  const DataHeader& h = rebuild();
  EXPECT_EQ(h.slot_count, 4u);
  EXPECT_EQ(h.deleted_count, 2u);
  EXPECT_EQ(h.lowest, 1u);
  EXPECT_EQ(h.highest, 4u);
  EXPECT_EQ(slot(2)[0], kSlotAdded | kSlotDeleted);
  EXPECT_EQ(slot(3)[0], kSlotAdded | kSlotDeleted);
  EXPECT_EQ(in_key_order(), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(repair_notes(), std::vector<std::string>{
                                "/mem/LOCATION.DAT: 2 slots never written among the records freed by the "
                                "start-up repair: 2 3"});
  // Both freed slots are on the free chain and are taken again.
  for (const char* name : {"E", "F"}) {
    buffer(LOCATION).set_string(LOC_LOCATION, name);
    ASSERT_EQ(ADD(LOCATION), 0);
    EXPECT_LE(POINTER(LOCATION), 3u);
  }
  EXPECT_EQ(engine().file(FileId::kLocation).data->header().slot_count, 4u);
  EXPECT_EQ(in_key_order(), (std::vector<std::string>{"A", "D", "E", "F"}));
}

}  // namespace
}  // namespace storage::engine_test
