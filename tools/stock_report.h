#pragma once
// `invtool report value --by category|location|vendor [--csv]` and
// `invtool report low-stock [--below N] [--csv]`: what the stock is worth per
// group, and what must be reordered.
//
// Both read INVENTRY.DAT (and, for the phone numbers, VENDORS.DAT) read-only
// in one pass, so they run while the program holds the files. They cover the
// products the inventory report by product number prints: those with a
// product number (0 has no entry in INV:PROD_NO).
//
// Value: per group the count of products, the quantity on hand and the
// value. A product's value is its extended price as the printed report
// computes it, quantity times purchase price in cents, and, as there, an
// extended price too wide for its picture (99,999,999.995 or more either
// way) counts as 0; so the grand total equals the printed INVENTORY TOTAL
// VALUE whenever that fits its own picture. Groups are compared without the
// case of a..z, as the keys compare them, shown with the spelling of their
// first product, in key order; products with a blank value form the group
// "(blank)" (an empty cell in CSV). The grand total is the last line (CSV:
// the row whose first cell is TOTAL).
//
// Low stock: the products whose quantity is below their reorder level
// (storage/reorder_levels.h), or below N for those without one when
// --below N is given, in order of category,
// then description (both without case, as INV:PROD_CAT and INV:PROD_DESC
// order them), then record number, with their vendor and the vendor's phone
// number from the first record of that name in VEN:NAME order.
//
// Text is aligned in columns, UTF-8; CSV is as `invtool dump` writes it.

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Runs the report named by `words` (the words after "report"); returns the
// exit status: 0, 1 when a file cannot be read, 2 for wrong words.
int stock_report(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace tools
