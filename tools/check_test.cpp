/*
 * Tests check_files and dump_file on an inventory built directly through the data-file and
 * key-file layers, so that a single fault can be written into the bytes afterwards. ToolFiles
 * points the file services at an in-memory directory and the clock at a fixed time for each test,
 * and replaces the halt handler with one that does nothing, restoring the previous one on
 * destruction. The damage cases each break the sound files in one way, expect their line and
 * "problems found" in the report, then remove the key files and lay everything down again before
 * the next case.
 */
#include "tools/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/clock.h"
#include "platform/memory_files.h"
#include "platform/services.h"
#include "storage/data_file.h"
#include "storage/halt.h"
#include "storage/key_file.h"
#include "storage/key_image.h"
#include "storage/key_node.h"
#include "tools/dump.h"

namespace tools {
namespace {

using storage::INVENTRY;

// Inventory files laid down through the data-file and key-file layers (not
// the record operations), so that single faults can be put in afterwards.
class ToolFiles : public testing::Test {
 public:
  // scope_ and previous_ are declared after files_ and clock_, so both exist when services() takes
  // their addresses; the scope keeps them in force for the life of the test.
  ToolFiles() : scope_(services()), previous_(storage::set_halt_handler([](const storage::ProgramHalt&) {})) {
    path_ = files_.full_path("INVENTRY.DAT");
    lay_down();
  }
  ~ToolFiles() override { storage::set_halt_handler(previous_); }

  // 40 records, 7, 20 and 13 deleted (the free chain runs 13, 20, 7).
  void lay_down() {
    // Creates the data file and an empty key file for each of its keys.
    storage::create_data_file(INVENTRY, path_, [&](const storage::KeyDef& k) {
      storage::KeyFile::create(storage::key_file_name(path_, k.number), k);
    });
    storage::Record rec(INVENTRY);
    for (int i = 1; i <= 40; ++i) {
      rec.clear();
      rec.set_decimal_text(storage::INV_PRODUCT_NO, std::to_string(1000 + i));
      // Every third record gets a blank description: 3, 6, ..., 39 are thirteen records, none of
      // them deleted later, so 37 live records leave 24 description entries.
      rec.set_string(storage::INV_PROD_DESC1, i % 3 ? "Bolt, \"hex\" " + std::to_string(i % 7) : "");
      rec.set_string(storage::INV_CATEGORY, i % 2 ? "Fasteners" : "fasteners");
      // Byte 0xB3 is written raw, and the dump test expects it back as the UTF-8 character U+2502.
      rec.set_string(storage::INV_LOCATION, "Aisle \xB3" + std::to_string(i % 5));
      rec.set_decimal_text(storage::INV_PURCH_PRICE, "1.5");
      // Only record 1 carries a date, the one the dump test reads back.
      rec.set_long(storage::INV_DATE_PURCH, i == 1 ? 36528 : 0);
      add(rec);
    }
    // Freed in this order, the free chain starts at the last slot freed: 13, then 20, then 7.
    remove(7);
    remove(20);
    remove(13);
  }

  void add(const storage::Record& rec) {
    auto opened = storage::open_data_file(INVENTRY, path_, "ERROR IN OPEN");
    // The header is written right after the slot is taken, and only then are the record's images
    // inserted into each key.
    uint32_t n = opened.file->add_record(rec);
    opened.file->write_header();
    for (const storage::KeyDef* k : INVENTRY.keys)
      with_key(*k, [&](storage::KeyFile& f) { f.insert(storage::key_image(*k, rec.bytes().data()), n); });
  }
  void remove(uint32_t n) {
    auto opened = storage::open_data_file(INVENTRY, path_, "ERROR IN OPEN");
    storage::Record rec(INVENTRY);
    // Read before the slot is freed, since its images are what each key must erase.
    opened.file->read_slot(n, rec);
    opened.file->free_slot(n);
    opened.file->write_header();
    for (const storage::KeyDef* k : INVENTRY.keys)
      with_key(*k, [&](storage::KeyFile& f) { f.erase(storage::key_image(*k, rec.bytes().data()), n); });
  }
  void with_key(const storage::KeyDef& key, const std::function<void(storage::KeyFile&)>& work) {
    storage::KeyFile f(key);
    // A failed open ends only this helper, through ASSERT, and the work is skipped.
    ASSERT_EQ(f.open(storage::key_file_name(path_, key.number), platform::Access::kReadWrite), 0);
    work(f);
    f.close();
  }
  std::vector<uint8_t>& bytes(const std::string& name) { return files_.bytes(files_.full_path(name)); }
  bool check(std::string& report) {
    std::ostringstream out;
    bool ok = check_files(out);
    report = out.str();
    return ok;
  }

  platform::MemoryFiles files_;
  platform::FixedClock clock_{platform::DateTime{2024, 3, 5, 14, 7, 9, 25}};
  std::string path_;

 private:
  platform::Services services() {
    platform::Services s;
    s.files = &files_;
    s.clock = &clock_;
    return s;
  }
  platform::ServicesScope scope_;
  storage::HaltHandler previous_;
};

TEST_F(ToolFiles, CheckPassesOnSoundFiles) {
  std::string report;
  EXPECT_TRUE(check(report)) << report;
  // 40 slots, of which 7, 13 and 20 are deleted, leave 37 live.
  EXPECT_NE(report.find("INVENTRY.DAT: 40 slots, 37 live, 3 deleted: ok"), std::string::npos) << report;
  EXPECT_NE(report.find("INVENTRY.K02: INV:PROD_DESC, 24 entries: ok"), std::string::npos) << report;
  // Only INVENTRY is laid down; as its key files are present, the directory is not taken for a
  // backup and the remaining files are reported not present.
  EXPECT_NE(report.find("CATEGORY.DAT: not present"), std::string::npos) << report;
}

TEST_F(ToolFiles, CheckReportsEachDamage) {
  using storage::put_u32;
  struct Case {
    const char* what;
    std::function<void(ToolFiles&)> damage;
    const char* expected;
  };
  const Case cases[] = {
      {"corrupt key page", [](ToolFiles& t) { t.bytes("INVENTRY.K02")[512 * 2] = 0xEE; }, "INVENTRY.K02: "},
      {"free chain skips a slot",
       [](ToolFiles& t) {
         put_u32(&t.bytes("INVENTRY.DAT")[482 + 12 * 184 + 1], 0);
       },  // slot 13 links to nothing
       "free chain: deleted slot 7 is not on it"},
      {"free chain runs into a live slot", [](ToolFiles& t) { put_u32(&t.bytes("INVENTRY.DAT")[33], 8); },
       "free chain: slot 8 is live"},
      {"missing key entry",
       [](ToolFiles& t) {
         storage::Record rec(INVENTRY);
         rec.set_decimal_text(storage::INV_PRODUCT_NO, "1005");
         t.with_key(storage::INV_PROD_NO, [&](storage::KeyFile& f) {
           f.erase(storage::key_image(storage::INV_PROD_NO, rec.bytes().data()), 5);
         });
       },
       "INVENTRY.K01: record 5 has no entry"},
      {"image not the record's", [](ToolFiles& t) { t.bytes("INVENTRY.DAT")[482 + 184 * 2 + 5 + 4] = 'Z'; },
       "INVENTRY.K03: entry for record 3 has a wrong image"},
      {"status byte", [](ToolFiles& t) { t.bytes("INVENTRY.DAT")[482 + 184 * 9] = 0x41; },
       "slot 10: status byte 0x41"},
      {"highest in use", [](ToolFiles& t) { put_u32(&t.bytes("INVENTRY.DAT")[25], 39); },
       "highest record number in use is 40, the header says 39"},
      {"data file cut short", [](ToolFiles& t) { t.bytes("INVENTRY.DAT").resize(482 + 184 * 30 + 100); },
       "only 30 of 40 slots are in the file"},
      {"key file missing", [](ToolFiles& t) { t.files_.remove(t.files_.full_path("INVENTRY.K04")); },
       "INVENTRY.K04: missing"},
      {"header of another declaration", [](ToolFiles& t) { t.bytes("INVENTRY.DAT")[19] = 99; },
       "slot length 99"},
      {"garbage key header", [](ToolFiles& t) { std::fill_n(t.bytes("INVENTRY.K01").begin(), 40, 0xFF); },
       "INVENTRY.K01: header"},
  };
  // Each case starts from sound files, so the report holds only its own fault; the key files are
  // removed before lay_down builds everything again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(*this);
    std::string report;
    EXPECT_FALSE(check(report));
    EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    EXPECT_NE(report.find("problems found"), std::string::npos);
    for (const char* name : {"INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03", "INVENTRY.K04"})
      files_.remove(files_.full_path(name));
    lay_down();
  }
}

// Counts in a header that the file's length cannot back: check and dump
// report the damage and finish, sizing nothing by the header's numbers and
// walking no link more often than the file has pages.
TEST_F(ToolFiles, HeaderCountsBeyondTheFileAreReportedNotTrusted) {
  using storage::put_u32;
  // CATEGORY.DAT of 137 bytes (no slots) whose header claims 0xFFFFFFFF.
  const std::string category = files_.full_path("CATEGORY.DAT");
  storage::create_data_file(storage::CATEGORY, category, [&](const storage::KeyDef& k) {
    storage::KeyFile::create(storage::key_file_name(category, k.number), k);
  });
  put_u32(&bytes("CATEGORY.DAT")[5], 0xFFFFFFFF);
  // INVENTRY.K01 (its root is its only leaf) claims 0xFFFFFFFE pages, and
  // its leaf links to itself.
  put_u32(&bytes("INVENTRY.K01")[8], 0xFFFFFFFE);
  put_u32(&bytes("INVENTRY.K01")[512 + storage::kNodeNextAt], 1);

  std::string report;
  EXPECT_FALSE(check(report));
  EXPECT_NE(report.find("CATEGORY.DAT: only 0 of 4294967295 slots are in the file"), std::string::npos)
      << report;
  EXPECT_NE(report.find("INVENTRY.K01: header: highest page 4294967294 but the file has 1024 bytes"),
            std::string::npos)
      << report;
  // The leaf's link points back to itself, so the walk stops instead of following it without end.
  EXPECT_NE(report.find("INVENTRY.K01: leaves cannot be walked to the end"), std::string::npos) << report;

  std::ostringstream csv;
  // Dump refuses a key file whose header is damaged and sends the user to check.
  EXPECT_NE(dump_file(INVENTRY, &storage::INV_PROD_NO, csv).find("INVENTRY.K01: damaged, run check"),
            std::string::npos);
  EXPECT_NE(dump_file(storage::CATEGORY, nullptr, csv).find("only 0 of the header's 4294967295 slots"),
            std::string::npos);
}

// A data file gone while its key files are still there was deleted by
// accident: the program's next start would create it empty.
TEST_F(ToolFiles, ADataFileMissingBesideItsKeyFilesIsAProblem) {
  // Only the data file goes; its key files stay, which check treats as an accidental deletion and
  // not as a backup.
  files_.remove(path_);
  std::string report;
  EXPECT_FALSE(check(report));
  EXPECT_NE(report.find("INVENTRY.DAT: missing while its key files are there"), std::string::npos) << report;
  EXPECT_NE(report.find("problems found"), std::string::npos) << report;
}

TEST_F(ToolFiles, DumpWritesCsvInRecordAndKeyOrder) {
  std::ostringstream by_number, by_key;
  ASSERT_EQ(dump_file(INVENTRY, nullptr, by_number), "");
  ASSERT_EQ(dump_file(INVENTRY, &storage::INV_PROD_DESC, by_key), "");
  const std::string header =
      "INV:PRODUCT_NO,INV:CATEGORY,INV:SERIAL_NO,INV:PROD_DESC1,INV:PROD_DESC2,INV:PROD_DESC3,INV:QUANTITY,"
      "INV:PURCH_PRICE,INV:VENDOR,INV:LOCATION,INV:DATE_PURCH\r\n";
  std::string csv = by_number.str();
  ASSERT_EQ(csv.substr(0, header.size()), header);
  // Record 1 then 2: the date, a quoted description, code page 437 as UTF-8.
  EXPECT_EQ(csv.substr(header.size(), csv.find("\r\n", header.size()) + 2 - header.size()),
            "1001,Fasteners,,\"Bolt, \"\"hex\"\" 1\",,,0,1.50,,Aisle \u25021,1901-01-01\r\n");
  // One header line and one line per live record: 1 + 37.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 37);
  // In key order: blank descriptions are left out, equal ones by record number.
  std::string keyed = by_key.str();
  // Blank descriptions have no entry in this key: 1 + 24 lines.
  EXPECT_EQ(std::count(keyed.begin(), keyed.end(), '\n'), 1 + 24);
  size_t first = keyed.find("\r\n") + 2;
  // Records 7, 14, 21, 28 and 35 have i % 7 == 0; 7 is deleted and 21, a multiple of three, is
  // blank, so 14 leads.
  EXPECT_EQ(keyed.substr(first, 5),
            "1014,");  // "Bolt, "hex" 0": record 7 is deleted, 14 comes before 28 and 35
  EXPECT_NE(keyed.find("1028,", first), std::string::npos);
}

}  // namespace
}  // namespace tools
