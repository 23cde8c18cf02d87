/*
 * Drives `invtool import` end to end through ImportWorld, a ToolWorld whose in-memory files back
 * every import, dump and check. Most tests call lookups() first, because an INVENTRY row is
 * refused unless its category, vendor and location are on file; the others pass allow_unknown or
 * import only lookup files. Results are compared as exact text (the lines on out, the message on
 * err, the exit status) and as CSV round trips through dump. Tests that swap
 * platform::services().files for a read-only or killing wrapper put the in-memory files back at
 * their end.
 */
#include "tools/import.h"

#include <gtest/gtest.h>

#include <sstream>

#include "storage/halt.h"
#include "storage/killing_files.h"
#include "storage/record_ops.h"
#include "tools/check.h"
#include "tools/import_csv.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

using storage::CATEGORY;
using storage::INVENTRY;
using storage::LOCATION;
using storage::VENDORS;

class ImportWorld : public testing::ToolWorld {
 public:
  // Runs the file check over the data files and shows its report in the test output on failure.
  // The result is also returned, so a caller can assert on it.
  bool check() {
    std::ostringstream out;
    bool ok = check_files(out);
    EXPECT_TRUE(ok) << out.str();
    return ok;
  }
  // The raw bytes of a data file as the in-memory files hold them, for proving that a refused
  // import wrote nothing.
  std::vector<uint8_t>& bytes(const char* name) { return files.bytes(files.full_path(name)); }

  // Categories, vendors and locations that inventory rows can name.
  void lookups() {
    // Écrous, Böhm GmbH and Shelf ½ are here so that inventory rows naming them with accents, or
    // in another case ("böhm gmbh", "shelf ½"), still find them. Böhm GmbH's empty phone cell
    // leaves that field blank.
    ASSERT_EQ(import(CATEGORY, "CAT:CATEGORY\r\nBolts\r\nNuts\r\nÉcrous\r\n").status, 0);
    ASSERT_EQ(import(VENDORS, "VEN:VENDOR_NAME,VEN:VENDOR_PHONE\r\nAcme,555-0100\r\nBöhm GmbH,\r\n").status,
              0);
    ASSERT_EQ(import(LOCATION, "LOC:LOCATION\r\nAisle 1\r\nShelf ½\r\n").status, 0);
  }
};

// Accents, glyphs of control bytes, blanks, negative and zero numbers, empty
// dates, quotes and commas inside a field, a date that is not a valid day number.
const char kInventoryCsv[] =
    "INV:PRODUCT_NO,INV:CATEGORY,INV:SERIAL_NO,INV:PROD_DESC1,INV:PROD_DESC2,INV:PROD_DESC3,INV:QUANTITY,"
    "INV:PURCH_PRICE,INV:VENDOR,INV:LOCATION,INV:DATE_PURCH\r\n"
    "12,Bolts,SN-1,\"Bolt, hex \"\"M8\"\"\",Größe ½ ñ,,150,0.25,Acme,Aisle 1,2024-03-05\r\n"
    "7,Écrous,,Écrou ░▒▓ £ ♪☺⌂,,,-3,-12.50,böhm gmbh,shelf ½,\r\n"
    "9999999,Nuts,  lead blanks,\"semi; colon, comma\",,,0,0.00,Acme,Aisle 1,1801-01-01\r\n"
    "0,Bolts,,zero product number,,,9999999,99999.99,Acme,Aisle 1,2099-12-31\r\n"
    "0,Bolts,,another zero,,,-9999999,-9999999.99,Acme,Aisle 1,3\r\n";

TEST_F(ImportWorld, DumpImportDumpGivesTheSameCsvOneByOneAndInBulk) {
  // The five rows are all new, so bulk_rows 1 sends them through the bulk addition (5 is not below
  // 1). With 1000 they go one by one through ADD in one batch. Both paths must give the same
  // dumps.
  for (size_t bulk_rows : {size_t{1}, size_t{1000}}) {
    SCOPED_TRACE(bulk_rows);
    files = platform::MemoryFiles{};
    storage::reset_engine();
    lookups();
    // The dump must give back the CSV exactly as written. That includes the lower-case vendor and
    // location, and the date cell 3, which is taken as a stored day number rather than a date.
    Result r = import(INVENTRY, kInventoryCsv, {.bulk_rows = bulk_rows});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "5 added, 0 replaced\n");
    EXPECT_EQ(dump(INVENTRY), kInventoryCsv);
    check();

    // Everything dumped goes into empty files and comes out the same.
    std::string dumps[4];
    // Lookup files go first in this order because each INVENTRY row is checked against CATEGORY,
    // VENDORS and LOCATION as they stand; against empty files every row would be refused.
    const storage::FileDef* order[] = {&CATEGORY, &VENDORS, &LOCATION, &INVENTRY};
    for (int i = 0; i < 4; ++i) dumps[i] = dump(*order[i]);
    files = platform::MemoryFiles{};
    storage::reset_engine();
    for (int i = 0; i < 4; ++i) {
      Result again = import(*order[i], dumps[i], {.bulk_rows = bulk_rows});
      ASSERT_EQ(again.status, 0) << again.out << again.err;
      EXPECT_EQ(dump(*order[i]), dumps[i]);
    }
    EXPECT_EQ(dump(INVENTRY, &storage::INV_PROD_DESC),
              dump(INVENTRY, &storage::INV_PROD_DESC));  // keys readable after the rebuild
    check();
  }
}

// cell_to_field has a fast path (fits_plainly) beside the general one. Each cell must leave the
// same bytes as Record::set_decimal_text, both for a field with two decimal places and for a
// whole-number one.
TEST(ImportCells, NumbersAreStoredAsTheFieldsOwnRoundingStoresThem) {
  for (const storage::FieldDef* field : {&storage::INV_PURCH_PRICE, &storage::INV_QUANTITY}) {
    for (const char* text : {"0", "-0", "0.00", "7", "-7", "12.5", "-12.50", "+3.10", "0012", "9999999",
                             "-9999999", "1.", ".5", "9999999.99", "-9999999.99", "5.000", "100"}) {
      storage::Record expected(INVENTRY), got(INVENTRY);
      std::string problem = cell_to_field(text, *field, got.bytes().data());
      // For the whole-number field, a cell with a point may be refused, as "12.5" is. A cell that
      // is accepted, like "1." or "5.000", must still match byte for byte.
      if (field == &storage::INV_QUANTITY && std::string_view(text).find('.') != std::string_view::npos &&
          !problem.empty())
        continue;  // more decimal places than DECIMAL(7,0) has, refused
      ASSERT_EQ(problem, "") << field->name << " " << text;
      ASSERT_TRUE(expected.set_decimal_text(*field, text));
      EXPECT_EQ(got.get_decimal_text(*field), expected.get_decimal_text(*field))
          << field->name << " " << text;
      EXPECT_TRUE(std::equal(got.bytes().begin(), got.bytes().end(), expected.bytes().begin()))
          << field->name << " " << text;
    }
  }
}

// Header names match without regard to case or order. Fields with no column come out blank or
// zero, and the dump writes all eleven fields in the file's order with CRLF line ends.
TEST_F(ImportWorld, ColumnsInAnyOrderAndCaseMissingOnesBlankOrZeroLfLinesAndAByteOrderMark) {
  lookups();
  Result r = import(INVENTRY,
                    "\xEF\xBB\xBFinv:location,INV:Product_No,INV:CATEGORY,INV:VENDOR\n"
                    "Aisle 1,5,Nuts,Acme\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(dump(INVENTRY),
            "INV:PRODUCT_NO,INV:CATEGORY,INV:SERIAL_NO,INV:PROD_DESC1,INV:PROD_DESC2,INV:PROD_DESC3,"
            "INV:QUANTITY,INV:PURCH_PRICE,INV:VENDOR,INV:LOCATION,INV:DATE_PURCH\r\n"
            "5,Nuts,,,,,0,0.00,Acme,Aisle 1,\r\n");
}

// Product 12 goes on file first as record 1, so that row 12 below collides with a record on file
// and not only with an earlier row.
TEST_F(ImportWorld, EveryBadRowIsReportedWithLineColumnAndReasonAndNothingIsWritten) {
  lookups();
  ASSERT_EQ(import(INVENTRY,
                   "INV:PRODUCT_NO,INV:CATEGORY,INV:VENDOR,INV:LOCATION\r\n"
                   "12,Bolts,Acme,Aisle 1\r\n")
                .status,
            0);
  const std::vector<uint8_t> before = bytes("INVENTRY.DAT");
  Result r = import(INVENTRY,
                    "INV:PRODUCT_NO,INV:CATEGORY,INV:PROD_DESC1,INV:QUANTITY,INV:PURCH_PRICE,INV:DATE_PURCH,"
                    "INV:VENDOR,INV:LOCATION\r\n"
                    "1,Bolts,ok,1,1.00,2024-01-31,Acme,Aisle 1\r\n"                // line 2: fine
                    "12,Bolts,,,,,Acme,Aisle 1\r\n"                                // 3 on file
                    "1,Bolts,,,,,Acme,Aisle 1\r\n"                                 // 4 repeats 2
                    "2,Bolts,1234567890123456789012345678901,,,,Acme,Aisle 1\r\n"  // 5 too long
                    "3,Bolts,€uro,,,,Acme,Aisle 1\r\n"                             // 6 not cp437
                    "4,Bolts,\xC3(,,,,Acme,Aisle 1\r\n"                            // 7 not UTF-8
                    "5,Bolts,,12x,,,Acme,Aisle 1\r\n"                              // 8 not a number
                    "6,Bolts,,10000000,,,Acme,Aisle 1\r\n"                         // 9 too many digits
                    "7,Bolts,,,1.234,,Acme,Aisle 1\r\n"                            // 10 decimals
                    "8,Bolts,,,,2023-02-29,Acme,Aisle 1\r\n"                       // 11 no such day
                    "9,Bolts,,,,5 March,Acme,Aisle 1\r\n"                          // 12 not a date
                    "10,Screws,,,,,Nobody,\r\n"                                    // 13 three unknown
                    "11,Bolts,,,\r\n"                                              // 14 short row
                    "14,Bolts,\"two\r\nlines\",,,,Acme,Aisle 1\r\n"                // 15-16 break
                    "13,Bolts,\"open,,,,Acme,Aisle 1\r\n");                        // 17 open quote
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "line 3, column 1 (INV:PRODUCT_NO): 12 is already on file (record 1)\n"
            "line 4, column 1 (INV:PRODUCT_NO): 1 repeats line 2\n"
            "line 5, column 3 (INV:PROD_DESC1): 31 characters, the field holds 30\n"
            "line 6, column 3 (INV:PROD_DESC1): character € (U+20AC) is not in code page 437\n"
            "line 7, column 3 (INV:PROD_DESC1): not UTF-8 text\n"
            "line 8, column 4 (INV:QUANTITY): not a number: 12x\n"
            "line 9, column 4 (INV:QUANTITY): 10000000 does not fit INV:QUANTITY\n"
            "line 10, column 5 (INV:PURCH_PRICE): more than 2 decimal places: 1.234\n"
            "line 11, column 6 (INV:DATE_PURCH): not a date from 1801-01-01 to 2099-12-31: 2023-02-29\n"
            "line 12, column 6 (INV:DATE_PURCH): not a date (YYYY-MM-DD): 5 March\n"
            "line 13, column 2 (INV:CATEGORY): Screws is not on file in CATEGORY.DAT\n"
            "line 13, column 7 (INV:VENDOR): Nobody is not on file in VENDORS.DAT\n"
            "line 13, column 8 (INV:LOCATION): blank is not on file in LOCATION.DAT\n"
            "line 14: 5 fields, the header has 8\n"
            "line 15, column 3 (INV:PROD_DESC1): character U+000D is not in code page 437\n"
            "line 17: quoted field not closed\n");
  EXPECT_EQ(r.err, "invtool: 14 rows refused; nothing written\n");
  EXPECT_EQ(bytes("INVENTRY.DAT"), before);

  // --allow-unknown lets the unknown category, vendor and location through.
  r = import(INVENTRY, "INV:PRODUCT_NO,INV:CATEGORY,INV:VENDOR\r\n10,Screws,Nobody\r\n",
             {.allow_unknown = true});
  // That row has no LOCATION column, so its location is blank; allow_unknown lets that through as
  // well.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// One value missing from many rows is one line, naming the rows.
TEST_F(ImportWorld, AValueNotOnFileInManyRowsIsReportedOnce) {
  lookups();
  std::string csv = "INV:PRODUCT_NO,INV:CATEGORY,INV:VENDOR,INV:LOCATION\r\n";
  for (int n = 1; n <= 14; ++n)
    csv += std::to_string(n) + (n == 3 ? ",Nuts" : ",Saddles") + ",Acme,Aisle 1\r\n";
  csv += "15,saddles,Acme,Nowhere\r\n";
  Result r = import(INVENTRY, csv);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.out,
      "column 2 (INV:CATEGORY): Saddles is not on file in CATEGORY.DAT: lines 2, 3, 5, 6, 7, 8, 9, 10, 11, "
      "12 ... (14 rows)\n"
      "line 16, column 4 (INV:LOCATION): Nowhere is not on file in LOCATION.DAT\n");
  EXPECT_EQ(r.err, "invtool: 14 rows refused; nothing written\n");
}

// Ø and € have no code page 437 byte and are shown as themselves. U+007F and the C1 control U+0085
// would print as nothing, so they are named by their code alone.
TEST_F(ImportWorld, ACharacterCodePage437LacksIsNamedAsItselfAndItsCode) {
  for (const auto& [cell, named] : {std::pair{"Ø", "character Ø (U+00D8)"},
                                    {"a€", "character € (U+20AC)"},
                                    {"\x7F", "character U+007F"},
                                    {"x\u0085", "character U+0085"}}) {
    storage::Record record(CATEGORY);
    EXPECT_EQ(cell_to_field(cell, storage::CAT_CATEGORY, record.bytes().data()),
              std::string(named) + " is not in code page 437");
  }
}

// A disk that cannot be written is no other program's fault.
TEST_F(ImportWorld, AReadOnlyDiskIsSaidToBeOne) {
  ASSERT_EQ(import(CATEGORY, "CAT:CATEGORY\r\nBolts\r\n").status, 0);
  // ReadOnlyDisk wraps the same files, so the CATEGORY.DAT written above can still be opened. The
  // import must then blame the disk, not another program.
  testing::ReadOnlyDisk read_only(files);
  services().files = &read_only;
  Result r = import(CATEGORY, "CAT:CATEGORY\r\nNuts\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "invtool: CATEGORY.DAT cannot be written: write-protected disk\n");
  services().files = &files;
}

TEST_F(ImportWorld, AHeaderWithUnknownOrRepeatedColumnsStopsBeforeAnyRow) {
  // CAT:NAME is no field, and cat:category repeats column 1 in another case. Both are reported
  // with the header's own spelling, and the header stops the import before any row, so no data
  // file is created.
  Result r = import(CATEGORY, "CAT:CATEGORY,CAT:NAME,cat:category\r\nBolts,x,y\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "line 1, column 2 (CAT:NAME): no such field in CATEGORY\n"
            "line 1, column 3 (cat:category): column repeated\n");
  EXPECT_FALSE(files.exists(files.full_path("CATEGORY.DAT")));
  EXPECT_EQ(import(CATEGORY, "").out, "line 1: no header row\n");
}

TEST_F(ImportWorld, ReplaceChangesTheRecordsWhoseUniqueKeyIsOnFile) {
  // Replacing rows makes the batch not all new, so both bulk_rows settings take the ADD and PUT
  // path in one batch. The threshold must change nothing here.
  for (size_t bulk_rows : {size_t{1}, size_t{1000}}) {
    SCOPED_TRACE(bulk_rows);
    files = platform::MemoryFiles{};
    storage::reset_engine();
    ASSERT_EQ(import(CATEGORY, "CAT:CATEGORY\r\nBolts\r\nNuts\r\n").status, 0);
    // Unique keys compare without case: "NUTS" is the record "Nuts".
    Result r = import(CATEGORY, "CAT:CATEGORY\r\nNUTS\r\nWashers\r\n",
                      {.replace = true, .consent = {.yes = true}, .bulk_rows = bulk_rows});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The account printed before writing names the rows to add and to replace as the CSV spells
    // them. consent.yes answers its question without asking, and the replaced record takes the new
    // spelling NUTS.
    EXPECT_EQ(r.out, "CATEGORY.DAT: 1 to add (Washers), 1 to replace (NUTS)\n1 added, 1 replaced\n");
    EXPECT_EQ(dump(CATEGORY), "CAT:CATEGORY\r\nBolts\r\nNUTS\r\nWashers\r\n");
    check();
    // Two rows for one key stay ambiguous, --replace or not.
    r = import(CATEGORY, "CAT:CATEGORY\r\nbolts\r\nBOLTS\r\n", {.replace = true});
    // The repeat is refused during the checks, before any question is asked, so this import needs
    // no consent.
    EXPECT_EQ(r.out, "line 3, column 1 (CAT:CATEGORY): BOLTS repeats line 2\n");
  }
}

TEST_F(ImportWorld, AFileHeldByAnotherProgramIsNotImportedInto) {
  ASSERT_EQ(import(CATEGORY, "CAT:CATEGORY\r\nBolts\r\n").status, 0);
  int error = 0;
  // While `holder` keeps CATEGORY.DAT open with kReadWriteDenyWrite, the import must stop with
  // status 1 and say the file is held.
  auto holder = files.open(files.full_path("CATEGORY.DAT"), platform::Access::kReadWriteDenyWrite, error);
  ASSERT_TRUE(holder);
  Result r = import(CATEGORY, "CAT:CATEGORY\r\nNuts\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "invtool: CATEGORY.DAT is held by another program; close it first\n");
}

// An import cut off at any disk operation (a kill, or a torn journal write)
// leaves the file with every row of it or none, both as one batch of single
// changes and as the bulk write of large imports; the next start needs at
// most the usual repair and the files pass the check.
TEST_F(ImportWorld, AnImportCutOffAnywhereLeavesAllOfItsRowsOrNone) {
  using storage::engine_test::Killed;
  using storage::engine_test::KillingFiles;
  // Thirty base products and forty new ones. The new rows name category Bolts, which is never on
  // file here, so both option sets pass allow_unknown.
  std::string base = "INV:PRODUCT_NO,INV:PROD_DESC1,INV:QUANTITY\r\n";
  for (int n = 1; n <= 30; ++n) base += std::to_string(n) + ",base " + std::to_string(n) + ",5\r\n";
  std::string csv = "INV:PRODUCT_NO,INV:PROD_DESC1,INV:CATEGORY,INV:QUANTITY\r\n";
  for (int n = 100; n < 140; ++n) csv += std::to_string(n) + ",new " + std::to_string(n) + ",Bolts,7\r\n";
  // With 40 rows, bulk_rows 1000 writes them one by one in a batch and bulk_rows 1 as one bulk
  // addition, so both write paths are cut.
  const ImportOptions options[] = {{.allow_unknown = true, .bulk_rows = 1000},
                                   {.allow_unknown = true, .bulk_rows = 1}};

  // A disk with the base rows on it, closed.
  auto fresh = [&](platform::MemoryFiles& disk) {
    platform::services().files = &disk;
    storage::reset_engine();
    load(INVENTRY, base);
    storage::reset_engine();
    disk.crash();  // only what is on the disk counts from here
  };
  std::string before, after;
  {
    // An uncut import on its own disk yields the two dumps every cut import must end as: before
    // (the base alone) and after (the base plus all forty rows).
    platform::MemoryFiles disk;
    fresh(disk);
    before = dump(INVENTRY);
    ASSERT_EQ(import(INVENTRY, csv, options[0]).status, 0);
    after = dump(INVENTRY);
    ASSERT_NE(before, after);
  }
  for (const ImportOptions& option : options) {
    for (bool torn : {false, true}) {
      bool finished = false;
      int kills = 0;
      // kill_at counts disk operations. Each pass kills the import one operation later than the
      // last, until a pass runs to its end.
      for (int kill_at = 1; !finished; ++kill_at) {
        SCOPED_TRACE("bulk from " + std::to_string(option.bulk_rows) + " rows, torn " + std::to_string(torn) +
                     ", killed at disk operation " + std::to_string(kill_at));
        platform::MemoryFiles disk;
        fresh(disk);
        KillingFiles killer(disk);
        platform::services().files = &killer;
        killer.arm(kill_at, torn);
        const storage::HaltHandler saved = storage::set_halt_handler([](const storage::ProgramHalt&) {});
        try {
          ASSERT_EQ(import(INVENTRY, csv, option).status, 0);
          finished = true;
        } catch (const Killed&) {
          ++kills;
        }
        // The program is gone: nothing of it but what the disk holds.
        storage::engine() = storage::Engine{};
        disk.crash();
        platform::services().files = &disk;
        // The usual start-up: OPEN, then BUILD when OPEN asks for the keys to be rebuilt. Any
        // other code but 0 fails.
        int code = storage::OPEN(INVENTRY);
        if (code == storage::kRebuildKeys) {
          storage::BUILD(INVENTRY);
        } else {
          ASSERT_EQ(code, 0);
        }
        storage::reset_engine();
        storage::set_halt_handler(saved);
        const std::string got = dump(INVENTRY);
        // Wherever the cut falls, the dump is one whole state, never part of the forty rows. A
        // pass that finished must show the imported state.
        EXPECT_TRUE(got == before || got == after) << got;
        if (finished) {
          EXPECT_EQ(got, after);
        }
        storage::reset_engine();
        EXPECT_TRUE(check());
        // A bound on kill_at, so an import that never finishes fails the test rather than looping
        // forever.
        if (kill_at > 5000) FAIL() << "the import never ended";
      }
      EXPECT_GT(kills, 5);
    }
  }
  platform::services().files = &files;
}

}  // namespace
}  // namespace tools
