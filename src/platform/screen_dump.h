#pragma once
// Screen dumps for comparisons in tests: the 25 rows as UTF-8 text (code
// page 437 shown as Unicode, as the terminal shows it: the currency's
// stand-in as the currency, platform/conventions.h; trailing blanks kept so
// every row has 80 characters), and an attribute map giving each row as runs of
// "attribute:count" in hexadecimal and decimal, e.g. "1F:10 70:70".

#include <string>

#include "platform/cell.h"

namespace platform {

// One row (0-based) as UTF-8 text of 80 characters.
std::string dump_row(const CellGrid& cells, int row);
// All 25 rows, each followed by a newline.
std::string dump_text(const CellGrid& cells);
// One row's attribute runs, e.g. "07:22 70:37 07:21".
std::string dump_attribute_row(const CellGrid& cells, int row);
// All 25 rows of attribute runs, each followed by a newline.
std::string dump_attributes(const CellGrid& cells);
// Text and attribute runs side by side: "<80 characters> | <runs>" per row.
std::string dump_screen(const CellGrid& cells);

}  // namespace platform
