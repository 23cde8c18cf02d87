#pragma once
// The field handlers that ACCEPT runs, and the key wait they share.

#include "screen/screen_stack.h"

namespace screen {

// How a field ended: forward (completed) or back, and the key that ended
// it (0 when it ended without a key).
struct FieldEnd {
  bool forward = true;
  int key = 0;
};

// A key read while ACCEPT runs: the break check first, then the key, and
// whether it is on the trapped-key list.
struct FieldKey {
  int code = 0;
  bool trapped = false;
};
FieldKey read_field_key();

FieldEnd run_entry_field(OpenScreen& s, int n);
FieldEnd run_pause_field(OpenScreen& s, int n);
FieldEnd run_menu_field(OpenScreen& s, int n);
FieldEnd run_list_field(OpenScreen& s, int n);

// Stores what an entry field shows into its variable. A numeric or date
// field whose text is what its variable shows already stores nothing, so
// that a value the picture cannot show exactly (a date from 2000 on, a
// negative number, an overflow) survives; `sign` (-1 or +1) forces the
// store with that sign.
void store_entry_field(const Item& it, const std::string& text, int sign = 0);

}  // namespace screen
