#pragma once
// The history of the record under the bar, shown from every table with one
// key of its own, F6, in a window over the table: the changes of that
// record (storage/history.h), newest first, one a line: the date (short
// date picture) and time of the change in local time, the user, and what
// changed ("QUANTITY 10 -> 7", "ADDED", "DELETED"), then the reason in
// parentheses. A line longer than the window is cut. Up and Down move the
// lines by one, PgUp and PgDn by a window, Home (or Ctrl-PgUp) and End (or
// Ctrl-PgDn) to the newest and the oldest change; Esc or Ctrl-Esc closes
// the window and puts back the table as it was. A record without entries
// shows one line saying so; a history that cannot be read shows why.

#include <cstdint>

#include "screen/key_codes.h"
#include "storage/catalogue.h"

namespace browse {

inline constexpr int kHistoryKey = screen::keys::function_key(6);

// Runs the window for record `record` of `file`; the record buffer of the
// file holds it.
void RECORD_HISTORY(const storage::FileDef& file, uint32_t record);

}  // namespace browse
