#pragma once
// Reorder levels from the command line (storage/reorder_levels.h):
//
//   invtool reorder PRODUCT [LEVEL]
//       sets the reorder level of the product with that number (which must
//       be on file in INVENTRY.DAT); a LEVEL of 0 removes it. Without LEVEL,
//       prints the product's level ("none" when it has none).
//
//   invtool report reorder [--by vendor] [--below N] [--csv]
//       what to order: every product with a product number whose quantity
//       on hand is below its reorder level (or below N, for the products
//       without a level, when --below is given), with the quantity that
//       brings it back to that level (level minus quantity on hand), its
//       vendor and the vendor's phone number (from the first record of that
//       name in VEN:NAME order). In order of product number; with --by
//       vendor, grouped by vendor (names compared as the keys compare them,
//       in that order, a blank vendor as "(blank)"), each group headed by the
//       vendor and phone and closed by the units to order from it.
//       Text is aligned in columns, UTF-8; CSV as `invtool dump` writes it,
//       with the header VENDOR,PHONE,PRODUCT_NO,DESCRIPTION,QUANTITY,LEVEL,ORDER.
//
// Both read the data files read-only, so they run beside the program; the
// reorder command writes REORDER.LVL as storage/reorder_levels.h says.
// Exit status: 0; 1 when a file cannot be read or written (or the product
// is not on file); 2 for wrong words.

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// `words` are those after "reorder".
int reorder_level(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// `words` are those after "report" (the first is "reorder").
int reorder_report(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace tools
