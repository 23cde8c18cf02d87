#pragma once
// The form engine: one behaviour for every update form, driven by a
// constant form definition.
//
// A form is called with ACTION = 1 (add, record buffer cleared), 2 (change)
// or 3 (delete), the record in its file's buffer. It shows the record in
// entry fields, checks each field as it is completed (required, unique key,
// lookup through a table), and on reaching the commit field writes the
// record with ADD, PUT or DELETE and returns with ACTION = 0. In delete mode
// it jumps to the delete confirmation, which Enter or Ctrl-Enter confirms.
// Esc at the first field and Ctrl-Esc leave without writing, ACTION
// unchanged. Ctrl-Enter completes the whole form: every later check runs in
// order and the record is written when they pass. A write that fails shows
// the "Program Stop" window with the error text.
//
// Defining a form:
//
//   constexpr FormField kFields[] = {
//       {.row = 9, .column = 18, .picture = &kText10Picture, .field = &CAT_CATEGORY,
//        .check = Check::kUniqueKey, .key = &CAT_CAT_NAME},
//   };
//   constexpr FormDef kDef{.file = &CATEGORY, .help = CATFORM_HELP, ..., .fields = kFields};
//   constexpr ItemList kItems = form_items(kDef);
//   constexpr ScreenDef kScreen = form_screen(kDef, kItems);
//   void CAT_UPDATE() { run_form(kDef, kScreen); }
//
// Screen fields: 1 the first field, 2.. the entry fields in order, then the
// commit field and the delete confirmation. Slot 1 is the message line,
// MESSAGE centred in 30 characters.

#include <span>
#include <string_view>

#include "browse/layout.h"
#include "browse/table_engine.h"
#include "screen/picture.h"
#include "screen/screen_def.h"
#include "storage/catalogue.h"

namespace browse {

enum class Check : uint8_t {
  kNone,
  kRequired,           // refused (beep) when blank or zero
  kUniqueKey,          // refused with "CREATES DUPLICATE KEY" when another record has the value
  kRequiredUniqueKey,  // both, the required check first
  kLookup,             // a value not on the looked-up file opens its table in lookup mode
};

struct FormField {
  uint8_t row = 0;
  uint8_t column = 0;
  const screen::Picture* picture = nullptr;
  const storage::FieldDef* field = nullptr;
  Check check = Check::kNone;
  const storage::KeyDef* key = nullptr;             // unique key, or the looked-up file's key
  const storage::FieldDef* lookup_field = nullptr;  // the looked-up file's key field
  void (*lookup)() = nullptr;                       // its table
};

inline constexpr int kMessageWidth = 30;

struct FormDef {
  const storage::FileDef* file = nullptr;
  void (*help)() = nullptr;
  // Window (shadow included), box and separators.
  uint8_t row = 1;
  uint8_t column = 1;
  uint8_t rows = 0;
  uint8_t window_columns = 0;
  uint8_t box_rows = 0;
  uint8_t box_columns = 0;
  uint8_t double_separator = 0;  // the message line is on the row below, a plain line below that
  uint8_t message_column = 0;
  uint8_t open_bracket = 0;  // columns of the message line's "[" and "]"
  uint8_t close_bracket = 0;
  uint8_t box_colour = 0;
  uint8_t title_colour = 0;
  uint8_t label_colour = 0;  // labels and brackets
  uint8_t shadow_colour = 0;
  uint8_t highlight = 0x20;  // an entry field while it is edited
  Text title;
  std::span<const Text> labels;
  std::span<const FormField> fields;
  uint8_t first_row = 0;  // the first field
  uint8_t first_column = 0;
  uint8_t commit_row = 0;  // the commit field and the delete confirmation
  uint8_t commit_column = 0;
};

constexpr ItemList form_items(const FormDef& f) {
  using namespace screen::def;
  ItemList l;
  shadow(l, f.rows, f.window_columns, f.shadow_colour);
  const int doubles[] = {f.double_separator};
  const int singles[] = {f.double_separator + 1, f.double_separator + 2};
  box(l, f.box_rows, f.box_columns, f.box_colour, doubles, singles);
  const int message_row = f.double_separator + 1;
  const int message_end = f.message_column + kMessageWidth;
  l.add(text(message_row, f.open_bracket, "[", f.label_colour));
  if (f.message_column > f.open_bracket + 1)
    l.add(text(message_row, f.open_bracket + 1,
               line::kBlanks.substr(0, f.message_column - f.open_bracket - 1), f.box_colour));
  if (f.close_bracket > message_end)
    l.add(
        text(message_row, message_end, line::kBlanks.substr(0, f.close_bracket - message_end), f.box_colour));
  l.add(text(message_row, f.close_bracket, "]", f.label_colour));
  l.add(string_slot(message_row, f.message_column, kMessageWidth, f.box_colour));
  l.add(text(f.title.row, f.title.column, f.title.text, f.title_colour));
  for (const Text& t : f.labels) l.add(text(t.row, t.column, t.text, f.label_colour));
  for (const FormField& e : f.fields) {
    l.add(text(e.row, e.column - 1, "[", f.label_colour));
    l.add(text(e.row, e.column + e.picture->width, "]", f.label_colour));
  }
  l.add(stop_field(f.first_row, f.first_column));
  for (const FormField& e : f.fields) {
    const bool text_field = e.picture->kind == screen::PictureKind::kText;
    l.add(entry_field(e.row, e.column, *e.picture, screen::field_var(*e.field), 0, f.highlight,
                      text_field ? screen::kTextEntry : screen::kNumericEntry));
  }
  l.add(stop_field(f.commit_row, f.commit_column));
  l.add(pause_field(f.commit_row, f.commit_column, ""));
  return l;
}

constexpr screen::ScreenDef form_screen(const FormDef& f, const ItemList& items) {
  return {.flags = kBoxWindow,
          .colour = f.box_colour,
          .rows = f.rows,
          .columns = f.window_columns,
          .row = f.row,
          .column = f.column,
          .items = items.span()};
}

// Runs the form until it writes the record or the user leaves it (see above).
void run_form(const FormDef& f, const screen::ScreenDef& screen);

}  // namespace browse
