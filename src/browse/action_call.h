#pragma once
// ACTION as the tables and forms use it (storage/action.h), and the one way
// they call one another: set ACTION, call, and read what the callee left.

#include "storage/action.h"
#include "storage/globals.h"

namespace browse {

inline storage::Action& ACTION() { return storage::globals().ACTION; }

// Calls `procedure` (an update form, or a table in lookup mode) with ACTION
// set to `action` and returns the ACTION it left: kNone when the form wrote
// its record or the lookup table had a row chosen.
inline storage::Action call_with_action(storage::Action action, void (*procedure)()) {
  ACTION() = action;
  procedure();
  return ACTION();
}

}  // namespace browse
