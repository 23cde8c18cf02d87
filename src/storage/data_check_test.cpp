/*
 * Builds INVENTRY.DAT in an in-memory file system with a fixed clock, then checks it sound and
 * damaged. Each damage changes one byte, header field or length, and the checker must report
 * exactly the broken invariant, with its slot and text. Every case lays the file down again first,
 * so damages never combine.
 */
#include "storage/data_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/memory_files.h"
#include "platform/services.h"
#include "storage/data_file.h"
#include "storage/field_storage.h"
#include "storage/halt.h"
#include "storage/key_node.h"
#include "storage/record.h"

namespace storage {
namespace {

using Bytes = std::vector<uint8_t>;

// INVENTRY.DAT with six records of which 2 and then 5 were deleted: the
// free chain runs 5, 2; live are 1, 3, 4 and 6.
class DataCheckTest : public testing::Test {
 public:
  // Stops are swallowed for the test's lifetime and the earlier handler is put back in the
  // destructor.
  DataCheckTest() : previous_(set_halt_handler([](int, const std::string&) {})) { lay_down(); }
  ~DataCheckTest() override { set_halt_handler(previous_); }

  void lay_down() {
    // Removing the file first lets lay_down run again for each damage case.
    files_.remove(path_);
    ASSERT_EQ(create_data_file(INVENTRY, path_), 0);
    OpenResult opened = open_data_file(INVENTRY, path_, "ERROR IN OPEN");
    ASSERT_EQ(opened.code, 0);
    Record rec(INVENTRY);
    for (int i = 1; i <= 6; ++i) {
      rec.clear();
      // Product numbers 1001 to 1006 follow the slot number, so the visitor in the first test can
      // check each live record; quantities are negative.
      rec.set_decimal_text(INV_PRODUCT_NO, std::to_string(1000 + i));
      rec.set_string(INV_PROD_DESC1, "Bolt " + std::to_string(i));
      rec.set_decimal_text(INV_QUANTITY, std::to_string(-i));
      rec.set_decimal_text(INV_PURCH_PRICE, "12.5");
      opened.file->add_record(rec);
    }
    // Slot 2 is freed first, so its link is 0; slot 5 then links to 2 and heads the chain 5, 2.
    // write_header puts the counts and the chain on disk.
    opened.file->free_slot(2);
    opened.file->free_slot(5);
    opened.file->write_header();
  }

  Bytes& disk() { return files_.bytes(path_); }
  // A slot's first byte is its status. 184 is INVENTRY's slot length, its record length plus the
  // 5-byte prefix.
  uint8_t* slot(uint32_t n) { return disk().data() + data_offset(INVENTRY) + (n - 1) * 184; }
  // Decodes the disk header, lets the case change fields and writes all the header bytes back, so
  // only the changed fields differ.
  void change_header(const std::function<void(DataHeader&)>& change) {
    DataHeader h = decode_data_header(disk().data());
    change(h);
    Bytes b = encode_data_header(h);
    std::copy(b.begin(), b.end(), disk().begin());
  }

  DataCheck check(size_t limit = 50, const LiveRecordVisitor& each_live = {}) {
    int error = 0;
    // check_data_file is given a read-only handle.
    auto file = files_.open(path_, platform::Access::kReadOnly, error);
    EXPECT_TRUE(file) << error;
    return check_data_file(*file, INVENTRY, limit, each_live);
  }

  platform::MemoryFiles files_;
  platform::FixedClock clock_{platform::DateTime{2024, 3, 5, 14, 7, 9, 25}};
  platform::ServicesScope scope_{platform::Services{.files = &files_, .clock = &clock_}};
  HaltHandler previous_;
  std::string path_ = files_.full_path("INVENTRY.DAT");
};

TEST_F(DataCheckTest, SoundFileKeepsEveryInvariant) {
  std::vector<uint32_t> live;
  DataCheck result = check(50, [&](uint32_t n, const uint8_t* record) {
    live.push_back(n);
    EXPECT_EQ(unpack_decimal_text(record + INV_PRODUCT_NO.offset, 7, 0), std::to_string(1000 + n));
  });
  EXPECT_EQ(result.problems, std::vector<DataProblem>{});
  EXPECT_EQ(result.problem_count, 0u);
  EXPECT_TRUE(result.slots_checked);
  EXPECT_EQ(result.slot_count, 6u);
  EXPECT_EQ(result.live, 4u);
  EXPECT_EQ(result.deleted, 2u);
  EXPECT_EQ(live, (std::vector<uint32_t>{1, 3, 4, 6}));
}

TEST_F(DataCheckTest, ReportsEachBrokenInvariantByNumber) {
  // Each case names the one invariant its damage breaks, the slot it is reported at and the exact
  // text. The length case: 482 + 6 * 184 = 1586 bytes, and ten more make 1596. A slot_count of 7
  // asks for a slot the file lacks. Rewriting slot 2's link carries the chain 5, 2 on to 99, to
  // live slot 3, or back to 5. A free_chain of 2 leaves slot 5 off the chain.
  const struct {
    int invariant;
    uint32_t slot;  // where it is reported
    const char* text;
    std::function<void(DataCheckTest&)> damage;
  } cases[] = {
      {1, 0, "header cut short: 50 bytes", [](DataCheckTest& t) { t.disk().resize(50); }},
      {1, 0, "wrong signature",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.signature = 0x3344; }); }},
      {2, 0, "slot length 99, declared 184",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.slot_length = 99; }); }},
      {2, 0, "data offset 400, declared 482",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.data_offset = 400; }); }},
      {3, 0, "header: record name differs from the declaration",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.record_name[0] = 'X'; }); }},
      {3, 0, "header: check word differs from the declaration",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.check_word = 1; }); }},
      {4, 0, "field or key table differs from the declaration at byte 300",
       [](DataCheckTest& t) { t.disk()[300] ^= 0x20; }},
      {5, 0, "length 1596 bytes, the header's 6 slots make 1586",
       [](DataCheckTest& t) { t.disk().resize(t.disk().size() + 10); }},
      {5, 0, "only 6 of 7 slots are in the file",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.slot_count = 7; }); }},
      {6, 3, "slot 3: status byte 0x41 is not one this program writes",
       [](DataCheckTest& t) { *t.slot(3) = 0x41; }},
      {6, 5, "slot 5: status byte 0x10 is not one this program writes",
       [](DataCheckTest& t) { *t.slot(5) = 0x10; }},
      {7, 0, "header counts 3 deleted slots, the file has 2",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.deleted_count = 3; }); }},
      {8, 0, "highest record number in use is 6, the header says 5",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.highest = 5; }); }},
      {9, 0, "lowest record number in use is 1, the header says 3",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.lowest = 3; }); }},
      {10, 99, "free chain: link to slot 99 outside 1..6",
       [](DataCheckTest& t) { put_u32(t.slot(2) + 1, 99); }},
      {11, 3, "free chain: slot 3 is live", [](DataCheckTest& t) { put_u32(t.slot(2) + 1, 3); }},
      {12, 5, "free chain: slot 5 comes round again", [](DataCheckTest& t) { put_u32(t.slot(2) + 1, 5); }},
      {13, 5, "free chain: deleted slot 5 is not on it",
       [](DataCheckTest& t) { t.change_header([](DataHeader& h) { h.free_chain = 2; }); }},
      {14, 4, "slot 4: INV:QUANTITY is not a packed decimal",
       [](DataCheckTest& t) { t.slot(4)[5 + INV_QUANTITY.offset + 3] = 0x0A; }},
      {14, 6, "slot 6: INV:PURCH_PRICE is not a packed decimal",  // negative zero
       [](DataCheckTest& t) {
         // Zeroes five bytes from the field's start, then sets the sign nibble to 8, which gives a
         // negative zero.
         uint8_t* price = t.slot(6) + 5 + INV_PURCH_PRICE.offset;
         std::fill_n(price, 5, 0);
         price[0] = 0x80;
       }},
      {14, 1, "slot 1: INV:PRODUCT_NO is not a packed decimal",  // sign nibble
       [](DataCheckTest& t) { t.slot(1)[5 + INV_PRODUCT_NO.offset] |= 0x30; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Rebuilding before each damage keeps every case to its own change.
    lay_down();
    c.damage(*this);
    const DataCheck result = check();
    ASSERT_FALSE(result.problems.empty());
    std::set<int> invariants;
    bool found = false;
    for (const DataProblem& p : result.problems) {
      invariants.insert(p.invariant);
      // The exact problem, with its invariant, slot and text, must be among those listed.
      found |= p == DataProblem{c.invariant, c.slot, c.text};
    }
    EXPECT_TRUE(found) << result.problems.front().text;
    // Any other invariant in the list means the damage also broke something else.
    EXPECT_EQ(invariants, std::set<int>{c.invariant}) << "the damage breaks only invariant " << c.invariant;
    // Invariants 1 and 2 end the check before the slots, so slots_checked is false for them alone.
    EXPECT_EQ(result.slots_checked, c.invariant > 2);
  }
}

// A wrecked file is not listed to the end, but every problem is counted.
TEST_F(DataCheckTest, ListsUpToTheLimitAndCountsTheRest) {
  // Bit 0x40 is outside what written_status allows, so each of the six slots breaks invariant 6
  // once.
  for (uint32_t n = 1; n <= 6; ++n) *slot(n) |= 0x40;
  const DataCheck result = check(2);
  EXPECT_EQ(result.problems.size(), 2u);
  // Six problems are counted and two listed, in slot order: slots 1 and 2.
  EXPECT_EQ(result.problem_count, 6u);
  EXPECT_EQ(result.problems[1].slot, 2u);
}

}  // namespace
}  // namespace storage
