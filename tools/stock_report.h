#pragma once
// `invtool report value --by category|location|vendor [--csv]` and
// `invtool report low-stock [--below N] [--csv]`: what the stock is worth per
// group, and what must be reordered.
//
// Both read INVENTRY.DAT (and, for the phone numbers, VENDORS.DAT) read-only
// in one pass, so they run while the program holds the files (a journal a
// crash left is replayed first: tools/journal_replay.h). They cover the
// products the inventory report by product number prints: those with a
// product number (0 has no entry in INV:PROD_NO).
//
// Value: per group the count of products, the quantity on hand and the
// value. A product's value is its extended price by the rule the printed
// report uses (storage/extended_price.h), quantity times purchase price,
// exact in cents, and counted whole even where the printed report's picture
// cannot hold it (there it shows asterisks and adds nothing); so the grand
// total equals the printed INVENTORY TOTAL VALUE whenever every extended
// price and the total fit their pictures. Groups compare as the keys
// compare them (category and location as INV:PROD_CAT and INV:PROD_LOCATE,
// the vendor as the product form looks it up in VEN:NAME: without the case
// of a..z), shown with the spelling of their first product, in that order;
// products with a blank value form the group "(blank)" (an empty cell in
// CSV). The grand total is the last line (CSV: the row whose first cell is
// TOTAL).
//
// Low stock: the products whose quantity is below their reorder level
// (storage/reorder_levels.h), or below N for those without one when
// --below N is given, in order of category,
// then description (both without case, as INV:PROD_CAT and INV:PROD_DESC
// order them), then record number, with their vendor and the vendor's phone
// number from the first record of that name in VEN:NAME order.
//
// Text is aligned in columns, UTF-8; CSV is as `invtool dump` writes it.
// Values take the local decimal character (tools/local_conventions.h).

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Runs the report named by `words` (the words after "report"); returns the
// exit status: 0, 1 when a file cannot be read, 2 for wrong words.
int stock_report(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace tools
