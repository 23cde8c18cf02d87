#pragma once
// The reorder level of a product, shown and changed from the tables of
// INVENTRY.DAT with one key of their own, F8, in a small window over the
// table (the product form stays as it is). The window shows the product
// number, general description and quantity on hand of the product under the
// bar, and its reorder level (storage/reorder_levels.h) in an entry field:
// Enter (or Ctrl-Enter) saves the level typed, 0 removing it; Esc or
// Ctrl-Esc leaves without a change. A level the side file cannot take
// (negative), a damaged levels file or a failed write is told on the
// window's message line with a beep, and the field waits again.

#include "browse/table_engine.h"
#include "screen/key_codes.h"

namespace browse {

inline constexpr int kReorderKey = screen::keys::function_key(8);

// True for the tables whose rows are products.
inline bool shows_products(const TableDef& t) { return t.file->id == storage::FileId::kInventory; }

// Runs the window for the product in INVENTRY's record buffer.
void REORDER_LEVEL();

}  // namespace browse
