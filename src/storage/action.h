#pragma once
// The values of the global ACTION, a SHORT through which the tables, their
// update forms and the lookups tell one another what to do and what was
// done:
//   - a table sets kAdd (record buffer cleared), kChange or kDelete (the
//     record under the bar in the buffer) and calls its update form;
//   - a form sets kNone once it has written the record; any other value on
//     its return means it was left without writing;
//   - a form sets kLookup and calls a table to choose a record, and the
//     table sets kNone when a row was chosen.

#include <cstdint>

namespace storage {

enum class Action : int16_t {
  kNone = 0,
  kAdd = 1,
  kChange = 2,
  kDelete = 3,
  kLookup = 4,
};

}  // namespace storage
