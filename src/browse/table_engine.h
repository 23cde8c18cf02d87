#pragma once
// The table engine: one behaviour for every scrolling table, driven by a
// constant table definition.
//
// A table lists the records of one data file in the order of one key, a
// page of PAGE_ROWS rows at a time, with a highlight bar. Ins, Enter (or
// Ctrl-Enter) and Del call the file's update form with ACTION 1, 2 or 3;
// F1 calls the help procedure; Esc and Ctrl-Esc leave. Called with
// ACTION = 4 it is a lookup: it opens on the first record whose key is not
// less than the value in the record buffer, and Enter returns the row under
// the bar with ACTION = 0.
//
// Defining a table:
//
//   constexpr Column kColumns[] = {
//       number_column(4, INV_PRODUCT_NO, kProductNumberPicture),
//       string_column(13, INV_PROD_DESC1),
//   };
//   constexpr TableDef kDef{.file = &INVENTRY, .key = &INV_PROD_NO, .page_rows = 8, ...,
//                           .columns = kColumns, .update = INV_UPDATE, .help = INVPROD_HELP};
//   constexpr ItemList kItems = table_items(kDef);
//   constexpr ScreenDef kScreen = table_screen(kDef, kItems);
//   void INV_PROD_NO() { run_table(kDef, kScreen); }
//
// The screen's fields are the stop field (field 1, where Esc leaves) and the
// list (field 2); its slots are the columns, slot k showing column k in the
// list row BAR_INDEX.

#include <array>
#include <span>
#include <string_view>

#include "browse/browse_state.h"
#include "browse/layout.h"
#include "screen/key_codes.h"
#include "screen/picture.h"
#include "screen/screen_def.h"
#include "storage/catalogue.h"
#include "storage/record.h"

namespace browse {

enum class ColumnKind : uint8_t {
  kString,    // a STRING field, as many characters as the column is wide
  kNumber,    // a DECIMAL field through a picture
  kDate,      // a LONG day number through a date picture
  kComputed,  // a number the definition computes from the record buffer, through a picture
};

// Computes a column's value from the record buffer (a value not stored, such
// as an extended price).
using ComputeFn = double (*)(const storage::Record& record);

struct Column {
  uint8_t column = 0;  // window column
  ColumnKind kind = ColumnKind::kString;
  const storage::FieldDef* field = nullptr;
  const screen::Picture* picture = nullptr;  // numbers and dates
  uint8_t width = 0;                         // strings
  ComputeFn compute = nullptr;               // computed columns
};

constexpr Column string_column(int column, const storage::FieldDef& f, int width = 0) {
  return {static_cast<uint8_t>(column), ColumnKind::kString, &f, nullptr,
          static_cast<uint8_t>(width ? width : f.length)};
}
constexpr Column number_column(int column, const storage::FieldDef& f, const screen::Picture& p) {
  return {static_cast<uint8_t>(column), ColumnKind::kNumber, &f, &p, 0};
}
constexpr Column date_column(int column, const storage::FieldDef& f, const screen::Picture& p) {
  return {static_cast<uint8_t>(column), ColumnKind::kDate, &f, &p, 0};
}
constexpr Column computed_column(int column, ComputeFn compute, const screen::Picture& p) {
  return {static_cast<uint8_t>(column), ColumnKind::kComputed, nullptr, &p, 0, compute};
}

// A constant text at a window position.
struct Text {
  uint8_t row = 0;
  uint8_t column = 0;
  std::string_view text;
};

struct TableDef {
  const storage::FileDef* file = nullptr;
  const storage::KeyDef* key = nullptr;
  uint8_t page_rows = 8;    // PAGE_ROWS
  uint8_t list_row = 1;     // window row of the first row's bar
  uint8_t list_column = 1;  // window column of the bar, one left of the first column
  uint8_t bar_width = 1;    // also the width of the area that scrolls
  std::span<const Column> columns;
  void (*update)() = nullptr;  // the update form
  void (*help)() = nullptr;    // F1

  // The window: place and size (shadow included), the box and its
  // separators, colours, title, headings and key legend.
  uint8_t row = 1;
  uint8_t column = 1;
  uint8_t rows = 0;
  uint8_t window_columns = 0;
  uint8_t box_rows = 0;
  uint8_t box_columns = 0;
  std::array<int, 2> double_separators{};
  int single_separator = 0;  // 0 = none
  uint8_t box_colour = 0x1F;
  uint8_t text_colour = 0x1E;  // title and headings
  uint8_t key_colour = 0x1E;   // key names of the legend
  uint8_t shadow_colour = 0;   // 0 = no shadow
  bool cleared = false;        // the window is cleared when it opens (a full-screen table)
  Text title;
  std::span<const Text> headings;
  std::span<const Text> legend;  // the stop field stands just right of the last line
};

// Keys that complete the list field besides the trapped ones.
inline constexpr screen::KeyRange kListKeys[] = {
    screen::keys::kEnter,    screen::keys::kBackspace, screen::keys::kPgUp,
    screen::keys::kPgDn,     screen::keys::kIns,       screen::keys::kDel,
    screen::keys::kCtrlPgUp, screen::keys::kCtrlPgDn,  {32, 255}};

constexpr ItemList table_items(const TableDef& t) {
  using namespace screen::def;
  ItemList l;
  if (t.shadow_colour) shadow(l, t.rows, t.window_columns, t.shadow_colour);
  const int singles[] = {t.single_separator};
  box(l, t.box_rows, t.box_columns, t.box_colour, t.double_separators, singles);
  l.add(text(t.title.row, t.title.column, t.title.text, t.text_colour));
  for (const Text& h : t.headings) l.add(text(h.row, h.column, h.text, t.text_colour));
  for (const Text& g : t.legend) legend(l, g.row, g.column, g.text, t.box_colour, t.key_colour);
  const Text& last = t.legend.back();
  l.add(stop_field(last.row, last.column + static_cast<int>(last.text.size())));
  l.add(repeat_group(t.page_rows, 1, 1, 0, kBarIndexVar));
  l.add(list_field(t.list_row, t.list_column, 1, t.bar_width, kListKeys, t.box_colour, 0,
                   screen::kReverseHighlight)
            .in_group(1));
  for (const Column& c : t.columns) {
    if (c.kind != ColumnKind::kString)
      l.add(display_slot(t.list_row, c.column, *c.picture, t.box_colour).in_group(1));
    else
      l.add(string_slot(t.list_row, c.column, c.width, t.box_colour).in_group(1));
  }
  return l;
}

constexpr screen::ScreenDef table_screen(const TableDef& t, const ItemList& items) {
  return {.flags = t.cleared ? screen::kClearedWindow : kBoxWindow,
          .colour = t.box_colour,
          .rows = t.rows,
          .columns = t.window_columns,
          .row = t.row,
          .column = t.column,
          .items = items.span()};
}

// Runs the table until the user leaves it (see above).
void run_table(const TableDef& t, const screen::ScreenDef& screen);

}  // namespace browse
