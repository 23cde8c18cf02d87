// Operations on the fields and slots of the current screen: DISPLAY_FIELDS,
// UPDATE_FIELDS, ERASE_FIELDS, FIELD_ROW, FIELD_COL, FIELD_HEIGHT,
// FIELD_COUNT and the slot assignments.

#include <algorithm>
#include <cstdio>

#include "screen/field_handlers.h"
#include "screen/screen_model.h"
#include "screen/variable_ref.h"

namespace screen {
namespace {

// Calls fn for each entry field with a picture among fields first..last
// (both 0: all).
template <typename Fn>
void for_entry_fields(int first, int last, Fn fn) {
  OpenScreen* s = top_screen();
  if (!s) return;
  // Both 0 means every field. A lone `last` of 0 means the single field `first`. Clamping then
  // keeps the range within 1..field_count, e.g. (0, 5) becomes 1..5 and (3, 0) becomes 3..3. A
  // range entirely outside the fields runs no iteration.
  if (first == 0 && last == 0) {
    first = 1;
    last = s->field_count();
  }
  if (last == 0) last = first;
  first = std::max(first, 1);
  last = std::min(last, s->field_count());
  for (int n = first; n <= last; ++n) {
    FieldState& f = s->fields[n - 1];
    const Item& it = s->item(f.item);
    // Fields that are not entry fields, or that have no picture, are skipped silently, so the
    // callbacks may dereference it.picture.
    if (it.kind == ItemKind::kEntryField && it.picture) fn(*s, f, it);
  }
}

const Item* field_item(int n) {
  OpenScreen* s = top_screen();
  // A null result makes FIELD_ROW, FIELD_COL and FIELD_HEIGHT give 0.
  if (!s || n < 1 || n > s->field_count()) return nullptr;
  return &s->field_item(n);
}

void show_slot(int n, int instance, const std::string& text_or_empty, const double* value) {
  OpenScreen* s = top_screen();
  if (!s || n < 1 || n > static_cast<int>(s->slots.size())) return;
  const int index = s->slots[n - 1];
  const Item& it = s->item(index);
  // An instance outside the item's instance count falls back to the first instance rather than
  // failing.
  if (instance < 1 || instance > s->instances(it)) instance = 1;
  std::string shown;
  // A display slot formats the value or the text through its picture. Any other slot shows a
  // number as %.14g text, then cuts or pads it to the item's columns, e.g. 2.5 in a 6-column slot
  // becomes "2.5   ".
  if (it.kind == ItemKind::kDisplaySlot) {
    shown = value ? format(*value, *it.picture) : format_text(text_or_empty, *it.picture);
  } else {
    if (value) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.14g", *value);
      shown = buf;
    } else {
      shown = text_or_empty;
    }
    shown.resize(it.columns, ' ');
  }
  put_text(s->window, s->screen_row(it, instance), s->screen_column(it, instance), shown,
           drawn_colour(s->normal[index]));
  present();
}

// The instance a slot assignment writes: its group's index variable.
int group_instance(int n) {
  OpenScreen* s = top_screen();
  if (!s || n < 1 || n > static_cast<int>(s->slots.size())) return 1;
  const Item* g = s->group_of(s->item(s->slots[n - 1]));
  // The group's index variable is read as a number and truncated to int. An item outside a group
  // uses instance 1.
  return g ? static_cast<int>(var_number(g->variable)) : 1;
}

}  // namespace

void DISPLAY_FIELDS(int first, int last) {
  for_entry_fields(first, last, [](OpenScreen& s, FieldState& f, const Item& it) {
    // The variable is formatted into the field's text first, so the draw shows the current value,
    // unhighlighted.
    f.text = format_var(it.variable, *it.picture);
    draw_entry_field(s, f, false);
  });
  present();
}

void UPDATE_FIELDS(int first, int last) {
  for_entry_fields(first, last,
                   [](OpenScreen&, FieldState& f, const Item& it) { store_entry_field(it, f.text); });
}

void ERASE_FIELDS(int first, int last) {
  for_entry_fields(first, last, [](OpenScreen& s, FieldState& f, const Item& it) {
    clear_var(it.variable);
    // The text becomes as many blanks as the picture is wide, matching the cleared variable.
    f.text.assign(it.picture->width, ' ');
    draw_entry_field(s, f, false);
  });
  present();
}

int REFUSED_FIELD(int first, int last) {
  int refused = 0;
  for_entry_fields(first, last, [&refused](OpenScreen& s, FieldState& f, const Item& it) {
    // Only the first refused field counts. Its number is its offset in `fields` plus 1, e.g.
    // fields[2] gives 3.
    if (refused == 0 && is_refused_date(f.text, *it.picture))
      refused = static_cast<int>(&f - s.fields.data()) + 1;
  });
  return refused;
}

int FIELD_ROW(int n) {
  const Item* it = field_item(n);
  return it ? it->row : 0;
}

int FIELD_COL(int n) {
  const Item* it = field_item(n);
  return it ? it->column : 0;
}

int FIELD_HEIGHT(int n) {
  const Item* it = field_item(n);
  if (!it) return 0;
  // A list field is as high as its rows, and at least 1 even with 0 rows; every other field is 1
  // row high.
  return it->kind == ItemKind::kListField ? std::max<int>(it->rows, 1) : 1;
}

int FIELD_COUNT() {
  OpenScreen* s = top_screen();
  return s ? s->field_count() : 0;
}

// The instance comes from the slot's group index. show_slot replaces an out-of-range instance with
// 1.
void assign_slot(int n, std::string_view text) { assign_slot_at(n, group_instance(n), text); }
void assign_slot(int n, double value) { assign_slot_at(n, group_instance(n), value); }
void assign_slot_at(int n, int instance, std::string_view text) {
  show_slot(n, instance, std::string(text), nullptr);
}
void assign_slot_at(int n, int instance, double value) { show_slot(n, instance, {}, &value); }

}  // namespace screen
