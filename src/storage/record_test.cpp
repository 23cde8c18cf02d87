/*
 * Unit tests pin down the byte layout of records and the shared globals: cleared records hold
 * blanks in text fields and zeros in numeric ones, typed setters write fixed-width fields at their
 * offsets without touching their neighbours, and decimal values keep only their declared digits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "storage/globals.h"

namespace storage {
namespace {

// Copies a field's bytes out of the record so that whole fields can be compared with EXPECT_EQ.
std::vector<uint8_t> field(const Record& r, const FieldDef& f) {
  auto b = r.field_bytes(f);
  return {b.begin(), b.end()};
}

TEST(Record, ClearedInventoryRecordHasBlanksAndZeros) {
  Record r(INVENTRY);
  r.set_string(INV_CATEGORY, "TOOLS");
  r.set_decimal(INV_PRODUCT_NO, 42);
  r.set_long(INV_DATE_PURCH, 36528);
  r.clear();
  // A cleared record and a freshly built one must match byte for byte: all 179 bytes blank except
  // the four numeric fields, which are zero.
  std::vector<uint8_t> expected(179, ' ');
  for (const FieldDef* f : {&INV_PRODUCT_NO, &INV_QUANTITY, &INV_PURCH_PRICE, &INV_DATE_PURCH})
    std::fill_n(expected.begin() + f->offset, f->length, 0);
  EXPECT_EQ(std::vector<uint8_t>(r.bytes().begin(), r.bytes().end()), expected);
  const Record fresh(INVENTRY);
  EXPECT_EQ(std::vector<uint8_t>(fresh.bytes().begin(), fresh.bytes().end()), expected);
}

TEST(Record, TypedFieldsLandAtTheirOffsets) {
  Record r(INVENTRY);
  r.set_string(INV_CATEGORY, "hardware and tools");  // 18 characters into 12
  EXPECT_EQ(r.get_string(INV_CATEGORY), "hardware and");
  r.set_string(INV_VENDOR, "ACME");
  // Short text is padded with blanks to the field width, here 20; the bytes at 135 and 139 show
  // where the vendor field starts and where its text ends.
  EXPECT_EQ(r.get_string(INV_VENDOR), "ACME                ");
  EXPECT_EQ(r.bytes()[135], 'A');
  EXPECT_EQ(r.bytes()[139], ' ');

  r.set_decimal(INV_PURCH_PRICE, 12345.67);
  EXPECT_EQ(field(r, INV_PURCH_PRICE), (std::vector<uint8_t>{0x00, 0x01, 0x23, 0x45, 0x67}));
  EXPECT_EQ(r.get_decimal_text(INV_PURCH_PRICE), "12345.67");
  // Text with more decimals than the field keeps is rounded, so 2.675 becomes 2.68; text that is
  // not a number is refused and leaves the field as it was.
  EXPECT_TRUE(r.set_decimal_text(INV_PURCH_PRICE, "2.675"));
  EXPECT_DOUBLE_EQ(r.get_decimal(INV_PURCH_PRICE), 2.68);
  EXPECT_FALSE(r.set_decimal_text(INV_PURCH_PRICE, "two"));
  EXPECT_DOUBLE_EQ(r.get_decimal(INV_PURCH_PRICE), 2.68);

  r.set_decimal(INV_QUANTITY, -5);
  EXPECT_EQ(field(r, INV_QUANTITY), (std::vector<uint8_t>{0x80, 0x00, 0x00, 0x05}));
  r.set_long(INV_DATE_PURCH, -1);
  EXPECT_EQ(r.get_long(INV_DATE_PURCH), -1);
  // Setting -1 leaves 0xFF in the field's last byte, offset 178, which is also the last byte of
  // the record.
  EXPECT_EQ(r.bytes()[178], 0xFF);
  EXPECT_EQ(r.get_string(INV_LOCATION), std::string(20, ' '));  // neighbours untouched
}

TEST(Globals, StartBlankAndKeepDecimalRules) {
  globals() = Globals{};
  Globals& g = globals();
  EXPECT_EQ(g.ACTION, Action::kNone);
  EXPECT_EQ(g.message(), std::string(30, ' '));
  EXPECT_EQ(g.page(), 0);
  EXPECT_EQ(&g.record(FileId::kVendors).def(), &VENDORS);
  EXPECT_EQ(g.record(FileId::kCategory).get_string(CAT_CATEGORY), std::string(10, ' '));

  g.set_message("Record will be Added");
  EXPECT_EQ(g.message(), "Record will be Added          ");
  g.set_page(999);
  // Adding 1 to 999 must give 0 because a fourth digit is not kept, and -4.5 must be stored as -5.
  g.set_page(g.page() + 1);  // DECIMAL(3,0) keeps three digits
  EXPECT_EQ(g.page(), 0);
  g.set_line(-4.5);
  EXPECT_EQ(g.line(), -5);
  // A fresh Globals is assigned at the start and again at the end, so the test neither depends on
  // nor leaves behind state from other tests.
  globals() = Globals{};
  EXPECT_EQ(globals().line(), 0);
}

}  // namespace
}  // namespace storage
