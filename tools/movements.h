#pragma once
// Stock movements: a product's quantity on hand changed by a difference
// instead of retyped whole.
//
//   invtool receive PRODUCT QTY [--reason TEXT]      QTY units came in
//   invtool sell PRODUCT QTY [--reason TEXT]         QTY units went out
//   invtool adjust PRODUCT +N|-N|=N [--reason TEXT]  N more, N fewer, or N
//                                                    on hand (a count)
//   invtool import --movements CSV [--reason TEXT] [--check]
//
// PRODUCT is the INV:PRODUCT_NO of a product on file; QTY and N are whole
// numbers (QTY from 1 on). Each movement is one PUT of the product's record
// through the record engine: one change, so one entry in the history with
// its reason. The quantity on hand a movement leaves must lie between 0 and
// the most INV:QUANTITY holds (9999999): a stock cannot fall below nothing,
// and the screens and reports show a negative quantity without its sign. A
// movement that would leave it outside is refused and changes nothing; a
// count (adjust =N) sets any quantity in range, whatever stood there.
//
// The CSV of import --movements holds one movement a row:
//
//   PRODUCT,CHANGE[,REASON]
//   12,+10,delivery 4711
//   7,-3
//   9,=40,stock count
//
// CHANGE is +N, -N, =N, or N (as +N); a row without a REASON takes the one
// of --reason. A first row whose first cell is not a number is a header
// and is skipped. The rows are booked in order, each its own change, all
// in one batch of the record engine: all or nothing, as import is. Every
// problem is reported as "line L: reason" and then nothing is written;
// --check reports what would be booked and writes nothing.
//
// Exit status: 0 booked (or checked); 1 refused (a product not on file, a
// quantity out of range, a file that cannot be written, bad rows); 2 wrong
// words; 255 after a stop of the record engine.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// `command` is receive, sell or adjust; `words` are those after it.
int stock_movement(std::string_view command, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);

// `words` are those after "import" (the first is "--movements"); `csv` is
// the content of the file they name.
int import_movements(const std::vector<std::string>& words, std::string_view csv, std::ostream& out,
                     std::ostream& err);

}  // namespace tools
