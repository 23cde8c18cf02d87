// ACCEPT: runs the fields of the current screen from the selected one until
// one is completed or a trapped key is pressed; and the screen layer's
// globals LAST_KEY, CURRENT_FIELD, CHOSEN_ITEM, the field selection and the
// trapped keys.

#include <algorithm>
#include <utility>

#include "platform/services.h"
#include "platform/signals.h"
#include "screen/direct_output.h"
#include "screen/field_handlers.h"
#include "screen/screen_model.h"
#include "storage/error_codes.h"
#include "storage/halt.h"

namespace screen {
namespace {

FieldEnd run_field(OpenScreen& s, int n) {
  const Item& it = s.field_item(n);
  switch (it.kind) {
    case ItemKind::kEntryField:
      return run_entry_field(s, n);
    case ItemKind::kPauseField:
      return run_pause_field(s, n);
    case ItemKind::kMenuField:
      return run_menu_field(s, n);
    case ItemKind::kListField:
      return run_list_field(s, n);
    default:
      return {};
  }
}

// A jump chosen by SELECT_FIELD makes the fields strictly between the field
// where the last ACCEPT stopped and the new start lose their entered marks.
void drop_marks_between(OpenScreen& s, int start) {
  const int stopped = s.last_stopped;
  if (stopped < 1 || start == stopped || start == stopped + 1) return;
  const int low = std::min(start, stopped);
  const int high = std::max(start, stopped);
  for (int f = low + 1; f < high; ++f) s.fields[f - 1].entered = false;
}

}  // namespace

FieldKey read_field_key() {
  ScreenModel& m = screen_model();
  if (m.break_handler && platform::poll_break(platform::services())) m.break_handler();
  FieldKey key;
  key.code = m.pushed_key ? std::exchange(m.pushed_key, 0) : read_key();
  for (const KeyRange& r : m.trapped) key.trapped = key.trapped || r.contains(key.code);
  return key;
}

void ACCEPT() {
  OpenScreen* s = top_screen();
  if (!s) storage::halt("", storage::kNoOpenScreen);
  ScreenModel& m = screen_model();
  const int count = s->field_count();
  if (count == 0) {
    m.current_field = 0;
    return;
  }
  int field = s->selected >= 1 && s->selected <= count ? s->selected : 1;
  drop_marks_between(*s, field);
  for (;;) {
    FieldState& f = s->fields[field - 1];
    const bool stop = s->item(f.item).is_stop_field();
    f.entered = !stop;
    const FieldEnd end = run_field(*s, field);
    if (end.key != 0) m.last_key = end.key;
    if (end.forward) {
      m.current_field = field;
      s->last_stopped = field;
      s->selected = std::min(field + 1, count);
      present();
      return;
    }
    int back = 0;
    for (int g = field - 1; g >= 1 && back == 0; --g) {
      const FieldState& earlier = s->fields[g - 1];
      if (earlier.entered && !s->item(earlier.item).is_stop_field()) back = g;
    }
    if (back == 0) {
      if (field == 1) BEEP();
      back = 1;
    }
    field = back;
  }
}

int LAST_KEY() { return screen_model().last_key; }
int CURRENT_FIELD() { return screen_model().current_field; }
int CHOSEN_ITEM() { return screen_model().chosen_item; }

void SELECT_FIELD(int n) {
  OpenScreen* s = top_screen();
  if (!s) return;
  s->selected = n >= 1 && n <= s->field_count() ? n : 0;
}

void SELECT_FIELD(CurrentFieldTag) {
  OpenScreen* s = top_screen();
  if (s) SELECT_FIELD(s->last_stopped);
}

void TRAP_KEYS() { screen_model().trapped.clear(); }

void TRAP_KEYS(int key) { TRAP_KEYS(key, key); }

void PUSH_KEY(int key) { screen_model().pushed_key = key; }

void TRAP_KEYS(int low, int high) {
  auto& trapped = screen_model().trapped;
  if (static_cast<int>(trapped.size()) < kMaxTrappedKeys) trapped.push_back(KeyRange(low, high));
}

}  // namespace screen
