#pragma once
// `invtool report movements [--since DATE] [--product N] [--csv]`: the
// quantity changes of each product summed from INVENTRY's history
// (storage/history.h), whatever made them: the stock movements (receive,
// sell, adjust, import --movements), the product form, scripts, imports,
// undo. Adding a product counts its quantity in, deleting one counts it
// out. Per product with a product number, in its order: the units in (the
// increases summed), the units out (the decreases), the net change and the
// number of changes of the quantity; the description is the product's
// latest. --since takes the changes made on that local date (YYYY-MM-DD)
// and later; --product one product. Changes that leave the quantity as it
// was are not counted; a bulk import's one entry holds no quantities and is
// left out (its count is told on standard error).
//
// The history is read as it stands, so the report runs while the program
// holds the files (a journal a crash left is replayed first:
// tools/journal_replay.h). Text is aligned in columns, UTF-8; CSV is as
// `invtool dump` writes it, with the header
// PRODUCT_NO,DESCRIPTION,IN,OUT,NET,CHANGES.

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// `words` are those after "report" (the first is "movements"). Exit status:
// 0; 1 when the history cannot be read; 2 for wrong words.
int movement_report(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace tools
