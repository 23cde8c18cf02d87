#pragma once
// `invtool fields [FILE]`: every field of the data files (or of FILE), from
// the catalogue, with what a CSV cell for it holds and what import asks of
// it, so that a CSV for import can be written without a file to dump:
//
//   FIELD            TYPE         WIDTH DECIMALS  IMPORT
//   INV:PRODUCT_NO   DECIMAL(7,0)     8        0  number, unique
//
// WIDTH is the most characters a cell holds (for a number its sign, digits
// and point), DECIMALS the places after the point. A legend follows the
// tables. The README and the manual page carry the same text.

#include <ostream>

#include "storage/catalogue.h"

namespace tools {

// Writes the tables of `file`, or of every file when it is null, and the legend.
void list_fields(const storage::FileDef* file, std::ostream& out);

}  // namespace tools
