/*
 * Tests the data file layer against an in-memory file system and a fixed clock: byte-exact
 * creation, opening and its checks, adding and freeing slots through the free chain, header
 * stamps, damaged or locked headers, the read-only fallback and refused disk operations. Each test
 * owns a TestWorld whose clock stands at kCreated, so created files carry a known stamp. Stops
 * surface as ProgramHalt exceptions, which stop_of catches and returns for the test to inspect.
 * disk() exposes the raw bytes of a file so that tests can compare them or damage them between
 * calls.
 */
#include "storage/data_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/faulty_files.h"
#include "platform/services.h"
#include "platform/test_world.h"
#include "storage/halt.h"

namespace storage {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends little-endian numbers and padded texts, for writing expected bytes.
struct Expect {
  // The bytes appended so far, compared whole or in slices against a file's bytes.
  Bytes b;
  Expect& u8(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  // Low byte first: u16(0x3343) appends 43 33, the signature as stored.
  Expect& u16(uint32_t v) { return u8(v & 0xFF).u8(v >> 8); }
  // Two 16-bit halves, low half first, giving the four little-endian bytes of the header's 32-bit
  // fields.
  Expect& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  // Pads with blanks, or cuts, to exactly `width`: text("", 12) gives the 12 blanks of an empty
  // memo name.
  Expect& text(std::string s, size_t width) {
    s.resize(width, ' ');
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

// 1 January 1901 (day 36528) at 10:20:30.40: time (37230 * 100 + 40) + 1.
constexpr platform::DateTime kCreated{1901, 1, 1, 10, 20, 30, 40};
// 10:20:30 is 37230 seconds; times 100 plus 40 hundredths is 3723040, and the stored time adds 1.
constexpr uint32_t kCreatedTime = 3723041;
constexpr uint32_t kCreatedDay = 36528;

class DataFileTest : public testing::Test {
 protected:
  DataFileTest() {
    // The handler does nothing, so a stop shows up only as the ProgramHalt that stop_of catches.
    set_halt_handler([](const storage::ProgramHalt&) {});
  }

  // The full path in the memory files, which stop texts show as "/mem/CATEGORY.DAT".
  std::string path(const FileDef& def) { return files_.full_path(std::string(def.name) + ".DAT"); }

  // Creates the file and opens it; the result must be a clean open.
  std::unique_ptr<DataFile> fresh(const FileDef& def) {
    // EXPECT rather than ASSERT because this helper returns a value; a failed open yields a null
    // file, which the callers check.
    EXPECT_EQ(create_data_file(def, path(def)), 0);
    OpenResult r = open_data_file(def, path(def), "ERROR IN OPEN");
    EXPECT_EQ(r.code, 0);
    return std::move(r.file);
  }

  // Runs f, which must stop the program; returns the stop.
  template <typename F>
  ProgramHalt stop_of(F f) {
    try {
      f();
    } catch (const ProgramHalt& h) {
      return h;
    }
    // Reached only when f returned normally; the default halt that follows makes the caller's code
    // and text checks fail as well.
    ADD_FAILURE() << "no stop";
    return {};
  }

  // A live reference into the memory file, so writes to it damage the file seen by the next read
  // or open.
  Bytes& disk(const FileDef& def) { return files_.bytes(path(def)); }

  platform::TestWorld world_{kCreated};
  platform::MemoryFiles& files_ = world_.files;
  platform::FixedClock& clock_ = world_.clock;
};

TEST_F(DataFileTest, CreateWritesCategoryFileByteForByte) {
  std::vector<std::string> events;
  // The hook records the file's size at each call, which shows where in the write order the key
  // file would be made.
  int error = create_data_file(CATEGORY, path(CATEGORY), [&](const KeyDef& key) {
    events.push_back(std::string(key.name) + " at " + std::to_string(disk(CATEGORY).size()));
  });
  ASSERT_EQ(error, 0);
  Expect e;
  // CATEGORY has 1 key and 1 field; slot length 15 is a 10-byte record plus 5; data offset 137 is
  // 85 + 27 + 19 + 6.
  e.u16(0x3343).u16(0x00A0).u8(1).u32(0).u32(0).u16(1).u16(0).u16(0).u16(15).u32(137);
  e.u32(0).u32(0).u32(0).text("RECORD", 12).text("", 12).text("CAT", 3).text("", 3);
  e.u16(0).u16(0).u32(0).u32(kCreatedTime).u32(kCreatedDay).u16(0);
  ASSERT_EQ(e.b.size(), 85u);
  // Field entry: STRING (3) named CAT:CATEGORY at record offset 0, length 10, with no digits or
  // places.
  e.u8(3).text("CAT:CATEGORY", 16).u16(0).u16(10).u8(0).u8(0).u16(0).u16(0);
  // Key entry with 1 component, flags 0x20, length 10, then its component: STRING, field 1, offset
  // 0, length 10.
  e.u8(1).text("CAT:CAT_NAME", 16).u8(0x20).u8(10);
  e.u8(3).u16(1).u16(0).u8(10);
  EXPECT_EQ(disk(CATEGORY), e.b);
  // The key file is created right after its entry, before anything follows.
  EXPECT_EQ(events, std::vector<std::string>{"CAT:CAT_NAME at 137"});
  // Creation flushes before it closes.
  EXPECT_GE(files_.flushes(path(CATEGORY)), 1);
}

TEST_F(DataFileTest, CreateWritesInventoryHeaderAndTables) {
  ASSERT_EQ(create_data_file(INVENTRY, path(INVENTRY)), 0);
  Expect e;
  // INVENTRY: 4 keys, 11 fields, slot length 184 (a 179-byte record), slots starting at 482.
  e.u16(0x3343).u16(0x00A0).u8(4).u32(0).u32(0).u16(11).u16(0).u16(0).u16(184).u32(482);
  e.u32(0).u32(0).u32(0).text("RECORD", 12).text("", 12).text("INV", 3).text("", 3);
  e.u16(0).u16(0).u32(0).u32(kCreatedTime).u32(kCreatedDay).u16(0);
  const Bytes& d = disk(INVENTRY);
  ASSERT_EQ(d.size(), 482u);
  EXPECT_EQ(Bytes(d.begin(), d.begin() + 85), e.b);
  // Spot checks in the tables: INV:PURCH_PRICE (field 8) and INV:PROD_CAT (key 3).
  Expect price;
  price.u8(8).text("INV:PURCH_PRICE", 16).u16(130).u16(5).u8(7).u8(2).u16(0).u16(0);
  // The eighth field entry spans 85 + 7*27 up to 85 + 8*27: DECIMAL (8) at offset 130, 5 bytes, 7
  // digits, 2 places.
  EXPECT_EQ(Bytes(d.begin() + 85 + 7 * 27, d.begin() + 85 + 8 * 27), price.b);
  Expect cat;
  cat.u8(1).text("INV:PROD_CAT", 16).u8(0x30).u8(12).u8(3).u16(2).u16(4).u8(12);
  // Past 11 field entries and two 25-byte key entries (19 + one 6-byte component each); key 3
  // points at field 2, offset 4, length 12.
  size_t key3 = 85 + 11 * 27 + 2 * 25;
  EXPECT_EQ(Bytes(d.begin() + key3, d.begin() + key3 + 25), cat.b);
}

TEST_F(DataFileTest, FreshFilesHaveTheirSizesAndOpenEmpty) {
  struct Case {
    const FileDef* def;
    size_t size;
  };
  // A fresh file holds no slots, so its size equals its data offset.
  for (Case c : {Case{&INVENTRY, 482}, Case{&LOCATION, 137}, Case{&VENDORS, 357}, Case{&CATEGORY, 137}}) {
    SCOPED_TRACE(c.def->name);
    auto f = fresh(*c.def);
    ASSERT_TRUE(f);
    EXPECT_EQ(disk(*c.def).size(), c.size);
    EXPECT_EQ(f->header().data_offset, c.size);
    EXPECT_EQ(f->records(), 0u);
    EXPECT_EQ(f->header().stamp, (Stamp{kCreatedTime, kCreatedDay}));
    EXPECT_FALSE(f->read_only());
  }
}

// Adds records named "1", "2", ... to a fresh CATEGORY file.
class SlotTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    file_ = fresh(CATEGORY);
  }
  // Each change writes the header afterwards, as callers of add_record and free_slot must.
  uint32_t add(const std::string& name) {
    Record r(CATEGORY);
    r.set_string(CAT_CATEGORY, name);
    uint32_t n = file_->add_record(r);
    file_->write_header();
    return n;
  }
  void remove(uint32_t n) {
    file_->free_slot(n);
    file_->write_header();
  }
  SlotPrefix prefix(uint32_t n) { return file_->read_prefix(n); }
  std::unique_ptr<DataFile> file_;
};

TEST_F(SlotTest, DeletedSlotIsReusedForTheNextAddition) {
  EXPECT_EQ(add("1"), 1u);
  EXPECT_EQ(add("2"), 2u);
  EXPECT_EQ(add("3"), 3u);
  remove(2);
  // 0x11 is kSlotAdded | kSlotDeleted: the added bit stays when the slot is freed.
  EXPECT_EQ(prefix(2).status, 0x11);
  EXPECT_EQ(file_->header().deleted_count, 1u);
  // The chain's head is reused, so the slot count stays 3 and the file does not grow.
  EXPECT_EQ(add("4"), 2u);
  EXPECT_EQ(file_->header().slot_count, 3u);
  EXPECT_EQ(file_->header().deleted_count, 0u);
  EXPECT_EQ(file_->header().free_chain, 0u);
  EXPECT_EQ(prefix(2).status, 0x01);
  Record r(CATEGORY);
  ASSERT_EQ(file_->read_slot(2, r), SlotRead::kLive);
  // A STRING field comes back blank-padded to its 10 bytes.
  EXPECT_EQ(r.get_string(CAT_CATEGORY), "4         ");
  EXPECT_EQ(disk(CATEGORY).size(), 137u + 3 * 15);
}

TEST_F(SlotTest, FreeChainIsLastInFirstOut) {
  for (auto name : {"1", "2", "3"}) add(name);
  remove(3);
  remove(2);
  // Chain: 2 -> 3 -> end; the deleted slots keep their records.
  EXPECT_EQ(file_->header().free_chain, 2u);
  EXPECT_EQ(prefix(2).link, 3u);
  EXPECT_EQ(prefix(3).link, 0u);
  // Slot 3 starts at 137 + 2*15; 5 prefix bytes further on, its record still holds '3'.
  EXPECT_EQ(disk(CATEGORY)[137 + 2 * 15 + 5], '3');
  EXPECT_EQ(add("4"), 2u);
  EXPECT_EQ(prefix(2).link, 0u);  // a reused slot gets link 0
  EXPECT_EQ(add("5"), 3u);
  // The chain is empty after two reuses, so slot 4 is appended.
  EXPECT_EQ(add("6"), 4u);
  EXPECT_EQ(file_->header().slot_count, 4u);
}

TEST_F(SlotTest, HighestAndLowestSkipDeletedSlots) {
  for (auto name : {"1", "2", "3", "4", "5"}) add(name);
  EXPECT_EQ(file_->header().highest, 5u);
  EXPECT_EQ(file_->header().lowest, 1u);
  remove(4);
  EXPECT_EQ(file_->header().highest, 5u);
  remove(5);
  // Slot 4 is already deleted, so highest steps past it from 5 down to 3.
  EXPECT_EQ(file_->header().highest, 3u);  // past deleted slot 4
  remove(2);
  remove(1);
  EXPECT_EQ(file_->header().lowest, 3u);  // past deleted slot 2
  remove(3);
  EXPECT_EQ(file_->header().highest, 0u);
  EXPECT_EQ(file_->header().lowest, 0u);
  EXPECT_EQ(file_->header().slot_count, 5u);
  EXPECT_EQ(file_->records(), 0u);
  // Frees in the order 4, 5, 2, 1, 3 left the chain 3, 1, 2, 5, 4; this addition takes its head,
  // slot 3, leaving slot 1 as the head.
  EXPECT_EQ(add("6"), 3u);  // the last slot deleted
  EXPECT_EQ(file_->header().highest, 3u);
  EXPECT_EQ(file_->header().lowest, 3u);

  // The header on disk carries the state: a fresh open sees it.
  file_.reset();
  OpenResult again = open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN");
  ASSERT_EQ(again.code, 0);
  const DataHeader& h = again.file->header();
  EXPECT_EQ(h.slot_count, 5u);
  EXPECT_EQ(h.deleted_count, 4u);
  EXPECT_EQ(h.free_chain, 1u);
  EXPECT_EQ(h.highest, 3u);
  EXPECT_EQ(h.lowest, 3u);
}

TEST_F(SlotTest, ReadingADeletedSlotLeavesTheBufferAlone) {
  add("1");
  remove(1);
  Record r(CATEGORY);
  r.set_string(CAT_CATEGORY, "KEEP");
  // Slot count is 1, so both 0 and 2 fall outside 1..1.
  EXPECT_EQ(file_->read_slot(1, r), SlotRead::kDeleted);
  EXPECT_EQ(file_->read_slot(0, r), SlotRead::kOutOfRange);
  EXPECT_EQ(file_->read_slot(2, r), SlotRead::kOutOfRange);
  EXPECT_EQ(r.get_string(CAT_CATEGORY), "KEEP      ");
}

TEST_F(SlotTest, StampsInTheSameHundredthDifferByOne) {
  // Decodes the little-endian time at offset 75 and date at offset 79 straight from the disk.
  auto stamp_on_disk = [&] {
    const Bytes& d = disk(CATEGORY);
    return Stamp{static_cast<uint32_t>(d[75] | d[76] << 8 | d[77] << 16 | d[78] << 24),
                 static_cast<uint32_t>(d[79] | d[80] << 8 | d[81] << 16 | d[82] << 24)};
  };
  std::vector<uint32_t> times;
  for (int i = 0; i < 4; ++i) {
    file_->write_header();
    times.push_back(stamp_on_disk().time);
    EXPECT_EQ(stamp_on_disk().date, kCreatedDay);
  }
  // Create wrote T and open loaded it.
  const uint32_t t = kCreatedTime;
  // The clock stays at T: the first write meets a previous stamp of T and bumps to T+1, the next
  // meets T+1 and may write T, and so on alternately.
  EXPECT_EQ(times, (std::vector<uint32_t>{t + 1, t, t + 1, t}));

  clock_.set({1901, 1, 1, 10, 20, 30, 41});
  file_->write_header();
  // 30.41 seconds gives T+1, which already differs from the previous stamp T.
  EXPECT_EQ(stamp_on_disk().time, t + 1);  // the clock moved: no bump needed
  clock_.set({1901, 1, 2, 0, 0, 0, 0});
  file_->write_header();
  // Midnight gives hundredths 0, stored as 0 + 1, on the next day number.
  EXPECT_EQ(stamp_on_disk(), (Stamp{1, kCreatedDay + 1}));
}

// Damaged or foreign headers, each made from a fresh CATEGORY.DAT.
TEST_F(DataFileTest, DamagedHeadersStopOrRefuse) {
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
    int code;
    bool stops;
  };
  // Byte 2 is the low byte of the attribute word (0xA0 when fresh); each bit case flips the bit
  // its name gives. A data offset of 84 lies inside the 85-byte header.
  const Case cases[] = {
      {"truncated header", [](Bytes& d) { d.resize(84); }, 36, true},
      {"empty file", [](Bytes& d) { d.clear(); }, 36, true},
      {"signature", [](Bytes& d) { d[1] = 0x34; }, 36, true},
      {"refused bit", [](Bytes& d) { d[2] |= 0x10; }, 27, false},
      {"slot length", [](Bytes& d) { d[19] = 16; }, 47, true},
      {"key count", [](Bytes& d) { d[4] = 2; }, 47, true},
      {"memo bit", [](Bytes& d) { d[2] |= 0x08; }, 47, true},
      {"password bit", [](Bytes& d) { d[2] |= 0x02; }, 47, true},
      {"enciphered bit", [](Bytes& d) { d[2] |= 0x04; }, 47, true},
      {"reuse bit cleared", [](Bytes& d) { d[2] &= ~0x20; }, 47, true},
      {"data offset inside the header", [](Bytes& d) { d[21] = 84, d[22] = 0; }, 36, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(create_data_file(CATEGORY, path(CATEGORY)), 0);
    c.damage(disk(CATEGORY));
    if (c.stops) {
      // While the file is being opened, the stop text is the operation's text, not the path.
      ProgramHalt h = stop_of([&] { open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN"); });
      EXPECT_EQ(h.code, c.code);
      EXPECT_EQ(h.text, "ERROR IN OPEN");
    } else {
      OpenResult r = open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN");
      EXPECT_EQ(r.code, c.code);
      EXPECT_FALSE(r.file);
    }
    // Whatever happened, the file is not left held.
    int error = 0;
    // This open succeeds only if the refused or stopped open closed its handle.
    EXPECT_TRUE(files_.open(path(CATEGORY), platform::Access::kReadWriteDenyWrite, error));
  }
  // The number of fields is taken without being compared.
  ASSERT_EQ(create_data_file(CATEGORY, path(CATEGORY)), 0);
  // Byte 13 holds the number of fields.
  disk(CATEGORY)[13] = 9;
  EXPECT_EQ(open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN").code, 0);
}

TEST_F(SlotTest, DamagedSlotsStopWithInvalidDataFile) {
  add("1");
  add("2");
  Record r(CATEGORY);
  // Slot 2 begins at 152 and needs 15 bytes; only 9 remain.
  disk(CATEGORY).resize(137 + 15 + 9);  // slot 2 cut short
  ProgramHalt h = stop_of([&] { file_->read_slot(2, r); });
  EXPECT_EQ(h.code, 36);
  // Once the file is open, the stop text is its path.
  EXPECT_EQ(h.text, "/mem/CATEGORY.DAT");
  // The cut-short read leaves the buffer as it was, blank.
  EXPECT_EQ(r.get_string(CAT_CATEGORY), "          ");

  // Only 3 of the slot's 5 prefix bytes remain.
  disk(CATEGORY).resize(137 + 15 + 3);  // prefix of slot 2 cut short
  EXPECT_EQ(stop_of([&] { file_->read_slot(2, r); }).code, 36);

  // A free chain pointing past the last slot.
  disk(CATEGORY)[33] = 7;
  file_.reset();
  file_ = open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN").file;
  ASSERT_TRUE(file_);
  // add_record takes the chain's head, slot 7, which the range check refuses; slot 0 and slot 3
  // are likewise outside 1..2.
  EXPECT_EQ(stop_of([&] { file_->add_record(r); }).code, 36);
  EXPECT_EQ(stop_of([&] { file_->free_slot(0); }).code, 36);
  EXPECT_EQ(stop_of([&] { file_->write_slot(3, SlotPrefix{kSlotAdded, 0}, r); }).code, 36);
}

TEST_F(DataFileTest, WaitsWhileTheHeaderSaysLocked) {
  ASSERT_EQ(create_data_file(CATEGORY, path(CATEGORY)), 0);
  // Sets the lock bit and the reserved field; the open keeps waiting while either one is set.
  disk(CATEGORY)[2] |= 0x01;
  disk(CATEGORY)[71] = 1;
  int waits = 0;
  OpenResult r = open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN", [&] {
    ++waits;
    // The lock clears after round 2 and the reserved field after round 3, so the open waits
    // exactly three rounds.
    if (waits == 2) disk(CATEGORY)[2] &= ~0x01;
    if (waits == 3) disk(CATEGORY)[71] = 0;
  });
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(waits, 3);
}

TEST_F(DataFileTest, SecondOpenFallsBackToReadOnly) {
  auto first = fresh(CATEGORY);
  OpenResult second = open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN");
  // The first handle denies other writers, so the second open falls back to read-only and returns
  // code 67.
  ASSERT_EQ(second.code, 67);
  ASSERT_TRUE(second.file);
  EXPECT_TRUE(second.file->read_only());
  ProgramHalt h = stop_of([&] { second.file->write_header(); });
  // The read-only handle refuses the write with error 5, and the stop text appends " :5" to the
  // path.
  EXPECT_EQ(h.code, 5);
  EXPECT_EQ(h.text, "/mem/CATEGORY.DAT :5");

  // VENDORS was never created, so the open returns the operating system's error rather than
  // stopping.
  EXPECT_EQ(open_data_file(VENDORS, path(VENDORS), "ERROR IN OPEN").code, 2);
}

TEST_F(DataFileTest, RefusedDiskOperationsStopNamingTheFile) {
  using Op = platform::FaultyFiles::Op;
  platform::FaultyFiles faulty(files_);
  // Installs the faulty files for this scope, so creation, opening and every disk access go
  // through them.
  platform::ServicesScope scope(platform::Services{.files = &faulty, .clock = &clock_});
  Record r(CATEGORY);
  struct Case {
    Op op;
    int nth;  // counted from the start of the step
    int error;
    std::function<void(DataFile&)> step;
  };
  const Case cases[] = {
      {Op::kWrite, 1, platform::kDiskFull, [&](DataFile& f) { f.add_record(r); }},
      {Op::kWrite, 1, platform::kWriteFault, [&](DataFile& f) { f.write_header(); }},
      {Op::kFlush, 1, platform::kGeneralFailure, [&](DataFile& f) { f.flush(); }},
      {Op::kRead, 1, platform::kReadFault, [&](DataFile& f) { f.read_slot(1, r); }},
      {Op::kWrite, 1, platform::kWriteFault, [&](DataFile& f) { f.free_slot(1); }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(create_data_file(CATEGORY, path(CATEGORY)), 0);
    auto f = open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN").file;
    ASSERT_TRUE(f);
    // Slot 1 is added before any fault is armed, so read_slot and free_slot have a live slot to
    // act on.
    f->add_record(r);
    // Armed only after the setup, so only the step's own operation is refused.
    faulty.fail(c.op, c.nth, c.error);
    ProgramHalt h = stop_of([&] { c.step(*f); });
    EXPECT_EQ(h.code, c.error);
    EXPECT_EQ(h.text, "/mem/CATEGORY.DAT :" + std::to_string(c.error));
    faulty.clear();
  }

  // Failures while creating: the file cannot be made (returned), a write is refused (stop).
  faulty.refuse_open("CATEGORY", platform::kAccessDenied);
  EXPECT_EQ(create_data_file(CATEGORY, path(CATEGORY)), platform::kAccessDenied);
  EXPECT_EQ(open_data_file(CATEGORY, path(CATEGORY), "ERROR IN OPEN").code, platform::kAccessDenied);
  faulty.clear();
  // A write refused partway through creation stops the program, and the text carries the path and
  // the error.
  faulty.disk_full_after(100);
  EXPECT_EQ(stop_of([&] { create_data_file(CATEGORY, path(CATEGORY)); }).text, "/mem/CATEGORY.DAT :39");
}

}  // namespace
}  // namespace storage
