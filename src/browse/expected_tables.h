/*
 * Builds, cell by cell, the screens the tables and update forms must show, for comparison with
 * what the terminal holds. A Painter owns a grid and a window origin and paints frames, shadows,
 * legends and text in window-relative positions, over a shaded backdrop or over a copy of a
 * caller's screen. TableCase and FormCase hold each window's geometry, colours, headings and shown
 * values; table_cases() and form_cases() list them and paint_table and paint_form turn one case
 * into a grid. The table rows assume the files hold only what add_table_fixture() adds, and
 * painting one window over another's grid is how stacked windows are expected.
 */
#pragma once
// The nine tables as they must show, shared by the tests that draw them
// over a stand-in caller and over their menus: the painter of expected
// screens, a small fixture, and each table's box, headings, legend and
// rows on that fixture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/procedures.h"
#include "platform/screen_dump.h"
#include "screen/picture.h"
#include "screen/pictures.h"
#include "storage/catalogue.h"
#include "storage/globals.h"
#include "storage/record_ops.h"

namespace browse::expected {

using platform::CellGrid;
using namespace storage;

constexpr uint8_t kShade = 0xB0;
constexpr uint8_t kBackground = 0x0C;

// Window row 1, column 1 lands on screen row `top`, column `left`, both 1-based.
struct Painter {
  CellGrid g;
  int top, left;  // window position
  // Paints over the stand-in caller, or over a given screen.
  Painter(int row, int column) : top(row), left(column) {
    for (auto& c : g) c = {kShade, kBackground};
  }
  Painter(int row, int column, const CellGrid& beneath) : g(beneath), top(row), left(column) {}
  // For a window at row 4, column 4, at(1, 1) is index (4 + 1 - 2) * 80 + (4 + 1 - 2) = 243, the
  // cell at screen row 4, column 4.
  platform::Cell& at(int r, int c) {  // window-relative
    return g[static_cast<size_t>((top + r - 2) * 80 + (left + c - 2))];
  }
  void put(int r, int c, const std::string& s, uint8_t a) {
    for (size_t i = 0; i < s.size(); ++i) at(r, c + static_cast<int>(i)) = {static_cast<uint8_t>(s[i]), a};
  }
  // Changes attributes only, so the characters beneath stay: this is how the shadow and the bar
  // let the text under them show.
  void colour(int r, int c, int width, uint8_t a) {
    for (int i = 0; i < width; ++i) at(r, c + i).attribute = a;
  }
  // One border row `columns` wide: `l`, then columns - 2 copies of `m`, then `rt`.
  void line(int r, int columns, char l, char m, char rt, uint8_t a) {
    put(r, 1, std::string(1, l) + std::string(static_cast<size_t>(columns - 2), m) + std::string(1, rt), a);
  }
  // Sides go on every inner row first, the separator rows then overwrite those rows whole, singles
  // after doubles, and the bottom border comes last.
  void box(int rows, int columns, uint8_t a, std::vector<int> doubles, std::vector<int> singles) {
    line(1, columns, '\xC9', '\xCD', '\xBB', a);
    for (int r = 2; r < rows; ++r) line(r, columns, '\xBA', ' ', '\xBA', a);
    for (int r : doubles) line(r, columns, '\xCC', '\xCD', '\xB9', a);
    for (int r : singles) line(r, columns, '\xC7', '\xC4', '\xB6', a);
    line(rows, columns, '\xC8', '\xCD', '\xBC', a);
  }
  // Covers the last two columns of rows 2 to `rows` and row `rows` from column 2 to `columns`; for
  // a 20 by 72 window round a 19 by 70 frame this is exactly the spare row and two columns outside
  // the frame.
  void shadow(int rows, int columns, uint8_t a) {
    for (int r = 2; r <= rows; ++r) colour(r, columns - 1, 2, a);
    colour(rows, 2, columns - 1, a);
  }
  // A legend: the key names between < and > in the key colour.
  void legend(int r, int c, const std::string& s, uint8_t a, uint8_t key) {
    put(r, c, s, a);
    // The brackets keep colour `a`: '>' closes before the recolour test and '<' opens after it, so
    // in "<INS> to ADD" only I, N and S take `key`, and spaces inside brackets are skipped.
    bool inside = false;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '>') inside = false;
      if (inside && s[i] != ' ') at(r, c + static_cast<int>(i)).attribute = key;
      if (s[i] == '<') inside = true;
    }
  }
};

struct Heading {
  int row, column;
  const char* text;
};
struct ColumnAt {
  int column;
  std::vector<std::string> values;  // per fixture row
};
// `rows`/`columns` span the window with its shadow, `box_rows`/`box_columns` the frame; `box`
// colours the frame, legend text and list values, `text` the title and headings, `key` the key
// names; the bar is `bar_width` cells from `list_column` on a row counted from `list_row`.
struct TableCase {
  const char* name;
  void (*table)();
  int row, column, rows, columns, box_rows, box_columns;
  std::vector<int> doubles, singles;
  uint8_t box, text, key;
  bool shadow;
  Heading title;
  std::vector<Heading> headings, legend;
  int list_row, list_column, bar_width;
  std::vector<ColumnAt> cells;
};

// Adds a record built by `fill` on a cleared buffer.
template <typename Fill>
void add_record(const FileDef& f, Fill fill) {
  // Clearing first leaves the fields `fill` does not set blank or zero instead of carried over
  // from the last record; a failing ASSERT_EQ ends only this helper, not the calling test.
  CLEAR(f);
  fill(globals().record(f.id));
  ASSERT_EQ(ADD(f), 0);
}
inline void add_text_record(const FieldDef& field, const std::string& text) {
  add_record(file_def(field.file), [&](Record& r) { r.set_string(field, text); });
}

// The fixture the tables are shown on: three products, two of each other file.
inline void add_table_fixture() {
  // Fixture: three products, two of each other file.
  auto product = [&](int no, const char* cat, const char* serial, const char* desc, int qty, double pr,
                     const char* loc, int32_t day) {
    add_record(INVENTRY, [&](Record& r) {
      r.set_decimal(INV_PRODUCT_NO, no);
      r.set_string(storage::INV_CATEGORY, cat);
      r.set_string(INV_SERIAL_NO, serial);
      r.set_string(INV_PROD_DESC1, desc);
      r.set_decimal(INV_QUANTITY, qty);
      r.set_decimal(INV_PURCH_PRICE, pr);
      r.set_string(storage::INV_LOCATION, loc);
      r.set_long(INV_DATE_PURCH, day);
    });
  };
  // Products go in out of key order (300, 100, 200), so each table's row order comes from its own
  // key: by number 100, 200, 300, by description ANVIL, BRUSH, CLAMP.
  product(300, "TOOLS", "SN-3", "ANVIL", 2, 150.5, "YARD", 36528);
  product(100, "PAINT", "SN-1", "BRUSH", 40, 2.25, "SHELF 1", 0);
  product(200, "HARDWARE", "SN-2", "CLAMP", 1000000, 1234567.89, "BIN 9", 45000);
  // These files get only some of the values the products use (no YARD, no HARDWARE), yet the
  // product tables' expected rows still list them.
  add_text_record(LOC_LOCATION, "SHELF 1");
  add_text_record(LOC_LOCATION, "BIN 9");
  add_text_record(CAT_CATEGORY, "TOOLS");
  add_text_record(CAT_CATEGORY, "PAINT");
  auto vendor = [&](const char* name, const char* city, const char* st, const char* last, const char* first,
                    const char* phone) {
    add_record(VENDORS, [&](Record& r) {
      r.set_string(VEN_VENDOR_NAME, name);
      r.set_string(VEN_VENDOR_CITY, city);
      r.set_string(VEN_VENDOR_STATE, st);
      r.set_string(VEN_VENDOR_LAST, last);
      r.set_string(VEN_VENDOR_FIRST, first);
      r.set_string(VEN_VENDOR_PHONE, phone);
    });
  };
  // ZENITH goes in before ACME; VEND_DISPLAY and VEND_SHOW list ACME first, while DISPLAY_CONT
  // lists ZENITH first, its contact ADAMS sorting before YOUNG.
  vendor("ZENITH SUPPLY", "AUSTIN", "TX", "ADAMS", "BOB", "(512) 555-0101");
  vendor("ACME TOOLS", "DENVER", "CO", "YOUNG", "AMY", "(303) 555-0199");
}

// Used for every picture-formatted value here, so the expected padding comes from screen::format
// rather than being typed in.
inline std::string price(double v, const screen::Picture& p) { return screen::format(v, p); }

// Each table on the fixture, the bar on its second row.
inline std::vector<TableCase> table_cases() {
  using screen::kExtendedPricePicture, screen::kPricePicture, screen::kProductNumberPicture,
      screen::kQuantityPicture, screen::kShortDatePicture;
  // Being static, its c_str() stays valid in the returned cases after this function returns.
  static const std::string arrows = "<\x18 \x19> to POINT";
  // front() must stay INV_PROD_NO and back() VEND_SHOW, since callers take those two by position.
  return {
      {"INV_PROD_NO",
       INV_PROD_NO,
       4,
       4,
       20,
       72,
       19,
       70,
       {5, 17},
       {8},
       0x1F,
       0x1E,
       0x1E,
       true,
       {3, 15, "INVENTORY LISTING SORTED BY PRODUCT NUMBER"},
       {{6, 4, "PRODUCT"},
        {7, 4, "NUMBER"},
        {6, 24, "GENERAL"},
        {7, 23, "DECRIPTION"},
        {6, 53, "PRODUCT"},
        {7, 53, "LOCATION"}},
       {{18, 3, "<INS> to ADD   <DEL> to DELETE   <ENTER> to CHANGE   <ESC> to EXIT"}},
       9,
       3,
       65,
       {{4, {"   100", "   200", "   300"}},
        {13, {"BRUSH", "CLAMP", "ANVIL"}},
        {47, {"SHELF 1", "BIN 9", "YARD"}}}},
      {"INV_PROD_DES",
       INV_PROD_DES,
       3,
       2,
       20,
       77,
       19,
       75,
       {5, 17},
       {8},
       0x1F,
       0x1E,
       0x1E,
       true,
       {3, 18, "INVENTORY LISTING BY GENERAL DESCRIPTION"},
       {{6, 14, "PRODUCT"},
        {7, 12, "DESCRIPTION"},
        {6, 35, "QUANTITY"},
        {7, 36, "ON HAND"},
        {6, 49, "UNIT"},
        {7, 48, "PRICE"},
        {6, 62, "EXTENDED"},
        {7, 64, "PRICE"}},
       {{18, 5, "<INS> to ADD   <DEL> to DELETE    <ENTER> to CHANGE   <ESC> to EXIT"}},
       9,
       2,
       71,
       {{3, {"ANVIL", "BRUSH", "CLAMP"}},
        {36, {price(2, kQuantityPicture), price(40, kQuantityPicture), price(1000000, kQuantityPicture)}},
        {45, {price(150.5, kPricePicture), price(2.25, kPricePicture), price(1234567.89, kPricePicture)}},
        // 1,234,567,890,000: more than eight integer digits shows the overflow fill.
        {58, {"       $301.00", "        $90.00", "**************"}}}},
      {"INV_CATEGORY",
       INV_CATEGORY,
       1,
       1,
       25,
       80,
       25,
       80,
       {5, 23},
       {8},
       0x1F,
       0x1F,
       0x1F,
       false,
       {3, 22, "INVENTORY LISTING BY PRODUCT CATEGORY"},
       {{6, 5, "PRODUCT"},
        {7, 5, "CATEGORY"},
        {6, 23, "SERIAL"},
        {7, 23, "NUMBER"},
        {6, 50, "GENERAL"},
        {7, 48, "DESCRIPTION"},
        {6, 72, "DATE"},
        {7, 70, "PURCHASED"}},
       {{24, 4, "<INS> to ADD     <DEL> to DELETE     <ENTER> to CHANGE     <ESC> to EXIT"}},
       9,
       2,
       78,
       {{3, {"HARDWARE", "PAINT", "TOOLS"}},
        {17, {"SN-2", "SN-1", "SN-3"}},
        {39, {"CLAMP", "BRUSH", "ANVIL"}},
        {71, {price(45000, kShortDatePicture), price(0, kShortDatePicture), " 1/01/01"}}}},
      {"INV_LOCATION",
       INV_LOCATION,
       3,
       3,
       20,
       74,
       19,
       72,
       {5, 17},
       {8},
       0x1F,
       0x1F,
       0x1F,
       true,
       {3, 18, "INVENTORY LISTING BY PRODUCT LOCATION"},
       {{6, 6, "PRODUCT"},
        {7, 6, "LOCATION"},
        {6, 28, "GENERAL"},
        {7, 26, "DESCRIPTION"},
        {6, 59, "PRODUCT"},
        {7, 59, "CATEGORY"}},
       {{18, 4, "<INS> to ADD   <DEL> to DELETE   <ENTER> to CHANGE   <ESC> to EXIT"}},
       9,
       2,
       68,
       {{3, {"BIN 9", "SHELF 1", "YARD"}},
        {25, {"CLAMP", "BRUSH", "ANVIL"}},
        {57, {"HARDWARE", "PAINT", "TOOLS"}}}},
      {"LOC_DISPLAY",
       LOC_DISPLAY,
       2,
       45,
       22,
       30,
       21,
       28,
       {3, 15},
       {},
       0x4F,
       0x4E,
       0x4E,
       true,
       {2, 5, "INVENTORY LOCATIONS"},
       {},
       {{16, 7, arrows.c_str()},
        {17, 8, "<INS> to ADD"},
        {18, 7, "<DEL> to DELETE"},
        {19, 6, "<ENTER> to CHANGE"},
        {20, 8, "<ESC> to EXIT"}},
       5,
       4,
       22,
       {{5, {"BIN 9", "SHELF 1"}}}},
      {"CAT_DISPLAY",
       CAT_DISPLAY,
       2,
       46,
       22,
       29,
       21,
       27,
       {3, 15},
       {},
       0x4F,
       0x4E,
       0x4E,
       true,
       {2, 9, "CATEGORIES"},
       {},
       {{16, 7, arrows.c_str()},
        {17, 8, "<INS> to ADD"},
        {18, 7, "<DEL> to DELETE"},
        {19, 6, "<ENTER> to SELECT"},
        {20, 8, "<ESC> to EXIT"}},
       4,
       8,
       12,
       {{9, {"PAINT", "TOOLS"}}}},
      {"VEND_DISPLAY",
       VEND_DISPLAY,
       4,
       5,
       19,
       69,
       18,
       67,
       {5, 16},
       {7},
       0x1F,
       0x1E,
       0x1E,
       true,
       {3, 28, "VENDOR LIST"},
       {{6, 9, "VENDOR NAME"}, {6, 28, "VENDOR CITY  &  STATE"}, {6, 52, "VENDOR PHONE"}},
       {{17, 3, "<INS> to ADD  <DEL> to DELETE  <ENTER> to CHANGE  <ESC> to EXIT"}},
       8,
       3,
       63,
       {{4, {"ACME TOOLS", "ZENITH SUPPLY"}},
        {28, {"DENVER", "AUSTIN"}},
        {46, {"CO", "TX"}},
        {51, {"(303) 555-0199", "(512) 555-0101"}}}},
      {"DISPLAY_CONT",
       DISPLAY_CONT,
       3,
       3,
       20,
       76,
       19,
       74,
       {5, 17},
       {7},
       0x1F,
       0x1E,
       0x1E,
       true,
       {3, 19, "VENDOR LIST DISPLAYED BY CONTACT NAME"},
       {{6, 10, "CONTACT NAME"}, {6, 39, "COMPANY"}, {6, 57, "PHONE NUMBER"}},
       {{18, 5, "<INS> to ADD   <DEL> to DELETE   <ENTER> to CHANGE   <ESC> to EXIT"}},
       8,
       4,
       67,
       {{5, {"BOB", "AMY"}},
        {16, {"ADAMS", "YOUNG"}},
        {33, {"ZENITH SUPPLY", "ACME TOOLS"}},
        {56, {"(512) 555-0101", "(303) 555-0199"}}}},
      {"VEND_SHOW",
       VEND_SHOW,
       2,
       43,
       22,
       32,
       21,
       30,
       {5, 15},
       {},
       0x4F,
       0x4E,
       0x4E,
       true,
       {3, 10, "VENDOR NAMES"},
       {},
       {{16, 8, arrows.c_str()},
        {17, 9, "<INS> to ADD"},
        {18, 8, "<DEL> to DELETE"},
        {19, 7, "<ENTER> to CHANGE"},
        {20, 9, "<ESC> to EXIT"}},
       6,
       5,
       22,
       {{6, {"ACME TOOLS", "ZENITH SUPPLY"}}}},
  };
}

// The table drawn over a screen (the stand-in caller by default), the bar
// on the given row of its list.
inline CellGrid paint_table(const TableCase& t, const CellGrid* beneath = nullptr, int bar_row = 2) {
  // With `beneath`, the table is painted on a copy of that screen, so a table over a submenu or
  // form can be checked cell for cell.
  Painter p = beneath ? Painter(t.row, t.column, *beneath) : Painter(t.row, t.column);
  // Order: shadow, frame, title, headings, legend, list values, then the bar, which only recolours
  // so the values under it stay visible.
  if (t.shadow) p.shadow(t.rows, t.columns, 0x08);
  p.box(t.box_rows, t.box_columns, t.box, t.doubles, t.singles);
  p.put(t.title.row, t.title.column, t.title.text, t.text);
  for (const Heading& h : t.headings) p.put(h.row, h.column, h.text, t.text);
  for (const Heading& l : t.legend) p.legend(l.row, l.column, l.text, t.box, t.key);
  // Value i of a column goes on window row list_row + i.
  for (const ColumnAt& c : t.cells)
    for (size_t i = 0; i < c.values.size(); ++i)
      p.put(t.list_row + static_cast<int>(i), c.column, c.values[i], t.box);
  // The bar: the box colour reversed.
  const uint8_t bar = static_cast<uint8_t>(((t.box & 0x07) << 4) | ((t.box >> 4) & 0x07));
  // With bar_row 2 and INV_PROD_NO's list_row 9, the bar lands on screen row 4 + 10 - 1 = 13.
  // Reversing keeps the low three bits of each half: box 0x1F gives 0x71, box 0x4F gives 0x74.
  p.colour(t.list_row + bar_row - 1, t.list_column, t.bar_width, bar);
  return p.g;
}

// `separator` is the double rule above the message row; the brackets and `message_column` place
// the message, centred in 30 columns; paint_form relies on `fields` being in the form's own order.
struct FormCase {
  const char* name;
  void (*form)();
  const FileDef* file;
  int row, column, rows, columns, box_rows, box_columns, separator;
  uint8_t box, title, label, shadow;
  Heading heading;
  int open_bracket, message_column, close_bracket;
  std::vector<Heading> labels;
  struct Field {
    int row, column;
    std::string shown;  // what the field shows for the fixture record
  };
  std::vector<Field> fields;
};

// The forms on their fixture record: product 4711 and what it refers to.
inline std::vector<FormCase> form_cases() {
  const std::string blank20(20, ' ');
  // Shown values are padded to each field's width, since paint_form writes them as they are and
  // puts the closing bracket right after them.
  return {
      {"INV_UPDATE",
       INV_UPDATE,
       &INVENTRY,
       2,
       11,
       20,
       59,
       19,
       57,
       5,
       0x0A,
       0x0D,
       0x0E,
       0x04,
       {3, 18, "PRODUCT INVENTORY FORM"},
       12,
       14,
       45,
       {{8, 6, "PRODUCT NUMBER"},
        {9, 5, "PRODUCT CATEGORY"},
        {10, 6, "SERIAL NUMBER"},
        {11, 3, "GENERAL DESCRIPTION"},
        {12, 4, "DESCRIPTION DETAIL"},
        {13, 4, "DESCRIPTION DETAIL"},
        {14, 5, "QUANTITY ON HAND"},
        {15, 6, "PURCHASE PRICE"},
        {16, 8, "VENDOR NAME"},
        {17, 5, "PRODUCT LOCATION"},
        {18, 6, "DATE PURCHASED"}},
       {{8, 25, "  4711"},
        {9, 25, "TOOLS       "},
        {10, 25, "SN-4711             "},
        {11, 25, "HAMMER" + std::string(24, ' ')},
        {12, 25, "CLAW" + std::string(26, ' ')},
        {13, 25, std::string(30, ' ')},
        {14, 25, "     12"},
        {15, 25, "  $1,234.50"},
        {16, 25, "ACME" + std::string(16, ' ')},
        {17, 25, "BIN 4" + std::string(15, ' ')},
        {18, 25, " 1/01/01"}}},
      {"LOC_UPDATE",
       LOC_UPDATE,
       &LOCATION,
       8,
       19,
       12,
       38,
       11,
       36,
       5,
       0x2F,
       0x20,
       0x20,
       0x05,
       {3, 7, "INVENTORY LOCATION FORM"},
       3,
       4,
       34,
       {{8, 4, "PRODUCT"}, {9, 4, "LOCATION"}},
       {{9, 14, "BIN 4" + std::string(15, ' ')}}},
      {"CAT_UPDATE",
       CAT_UPDATE,
       &CATEGORY,
       8,
       18,
       12,
       38,
       11,
       36,
       5,
       0x2F,
       0x20,
       0x20,
       0x05,
       {3, 11, "CATEGORY FORM"},
       3,
       4,
       34,
       {{9, 7, "CATEGORY"}},
       {{9, 18, "TOOLS     "}}},
      {"VEND_UPDATE",
       VEND_UPDATE,
       &VENDORS,
       5,
       14,
       17,
       45,
       16,
       43,
       3,
       0x2F,
       0x20,
       0x20,
       0x05,
       {2, 16, "VENDOR FORM"},
       5,
       7,
       38,
       {{7, 5, "VENDOR NAME"},
        {8, 4, "VENDOR ADDRESS"},
        {9, 4, "VENDOR ADDRESS"},
        {10, 5, "VENDOR CITY"},
        {11, 5, "VENDOR STATE"},
        {12, 2, "CONTACT LAST NAME"},
        {13, 2, "CONTACT FIRST NAME"},
        {14, 5, "PHONE NUMBER"}},
       {{7, 22, "ACME" + std::string(16, ' ')},
        {8, 22, "1 MAIN ST" + std::string(11, ' ')},
        {9, 22, blank20},
        {10, 22, "AUSTIN          "},
        {11, 22, "TX"},
        {12, 22, "ADAMS         "},
        {13, 22, "BOB       "},
        {14, 22, "555-0101      "}}},
  };
}

// The form over a screen (the stand-in caller by default) in a mode
// (`ACTION` add, change or delete) with `message` on its message line,
// showing the fixture record, or a cleared one when adding. The first
// entry field is highlighted while it is being edited; once a key has ended
// the edit (F1 calling a help window) it shows in its normal colour.
inline CellGrid paint_form(const FormCase& f, storage::Action action, const std::string& message,
                           const CellGrid* beneath = nullptr, bool editing = true) {
  // The shadow is painted first and lies outside the frame for every form listed.
  Painter p = beneath ? Painter(f.row, f.column, *beneath) : Painter(f.row, f.column);
  p.shadow(f.rows, f.columns, f.shadow);
  // The message row (separator + 1) is drawn as a single rule first, then given brackets and a
  // blanked span, so the rule still shows outside the brackets.
  p.box(f.box_rows, f.box_columns, f.box, {f.separator}, {f.separator + 1, f.separator + 2});
  const int mrow = f.separator + 1;
  p.put(mrow, f.open_bracket, "[", f.label);
  p.put(mrow, f.open_bracket + 1, std::string(static_cast<size_t>(f.close_bracket - f.open_bracket - 1), ' '),
        f.box);
  p.put(mrow, f.close_bracket, "]", f.label);
  const std::string& msg = message;
  // "Record will be Added" has 20 characters: (30 - 20 + 1) / 2 = 5, so it starts at
  // message_column + 5.
  p.put(mrow, f.message_column + static_cast<int>(30 - msg.size() + 1) / 2, msg, f.box);
  p.put(f.heading.row, f.heading.column, f.heading.text, f.title);
  for (const Heading& l : f.labels) p.put(l.row, l.column, l.text, f.label);
  for (size_t i = 0; i < f.fields.size(); ++i) {
    const auto& e = f.fields[i];
    std::string shown = e.shown;
    // Add mode blanks every field except those whose text holds '$' or '/' and inventory fields 0
    // and 6 (product number, quantity); no field of the other three forms qualifies, so theirs all
    // blank.
    if (action == storage::Action::kAdd) {
      // A cleared record: blank texts, zero numbers.
      const bool number =
          shown.find_first_of("$/") != std::string::npos || (f.file == &INVENTRY && (i == 0 || i == 6));
      if (!number) shown = std::string(shown.size(), ' ');
    }
    p.put(e.row, e.column - 1, "[", f.label);
    p.put(e.row, e.column + static_cast<int>(shown.size()), "]", f.label);
    // Add and change wait in the first entry field, highlighted; delete waits at the confirmation.
    p.put(e.row, e.column, shown, (editing && i == 0 && action != storage::Action::kDelete) ? 0x20 : f.box);
  }
  // The kept inventory fields still hold fixture text; each is overwritten with zero through its
  // picture at the fixed INV_UPDATE positions, the product number keeping the edit highlight.
  if (action == storage::Action::kAdd && f.file == &INVENTRY) {
    // The numbers and the date of a cleared record through their pictures.
    p.put(8, 25, screen::format(0, screen::kProductNumberPicture), editing ? 0x20 : f.box);
    p.put(14, 25, screen::format(0, screen::kQuantityPicture), f.box);
    p.put(15, 25, screen::format(0, screen::kPricePicture), f.box);
    p.put(18, 25, screen::format(0, screen::kShortDatePicture), f.box);
  }
  return p.g;
}

}  // namespace browse::expected
