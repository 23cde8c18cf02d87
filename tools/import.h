#pragma once
// `invtool import FILE CSV [--replace] [--allow-unknown] [--check] [--yes]`:
// adds the rows of a CSV file, as `invtool dump` writes it
// (tools/import_csv.h), to a data file.
//
// The header row names the columns (PREFIX:NAME, in any order and any case);
// fields without a column are left blank or zero. Every row is checked before
// anything is written: each cell against its field, the file's unique key
// (INV:PROD_NO, CAT:CAT_NAME) against the records on file and the rows before
// it, and for INVENTRY that the category, vendor and location are on file as
// the product form's lookups find them (storage/product_lookups.h: a blank
// value is not on file either); --allow-unknown skips that last check. Every
// problem is reported as
//
//   line L, column C (PREFIX:NAME): reason
//
// except that one value not on file in many rows is one line naming them:
//
//   column C (PREFIX:NAME): SADDLES is not on file in CATEGORY.DAT: lines 3, 5, 9 ... (300 rows)
//
// and when there is any, nothing is written and the exit status is 1. With
// --replace a row whose unique key is already on file changes that record
// instead of being refused; before it replaces any record the import says
// what it will add and replace and asks (tools/consent.h). --check stops
// after the checks and that account, writing nothing. A missing data file is
// created (empty) before the rows are written.
//
// An INVENTRY import may also have a REORDER_LEVEL column: each row's
// product gets that reorder level (storage/reorder_levels.h; 0 removes it,
// a blank cell leaves it as it is). REORDER.LVL is read before anything is
// written (a damaged one refuses the import) and written once the records
// are in.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "storage/catalogue.h"
#include "tools/consent.h"

namespace tools {

// The header of the column of products' reorder levels.
inline constexpr std::string_view kReorderLevelColumn = "REORDER_LEVEL";

struct ImportOptions {
  bool replace = false;
  bool allow_unknown = false;
  bool check_only = false;  // --check: report, write nothing
  Consent consent = {};     // before records are replaced
  size_t bulk_rows = 0;     // 0: the default of import_batch.h
};

// Imports the CSV text into the file of the installed file services. Writes
// the problems or the summary to `out`, a failure to `err`; returns the exit
// status: 0 done (or checked), 1 rows refused, replacing not agreed or the
// file not writable, 255 after a stop.
int import_csv(const storage::FileDef& file, std::string_view csv, const ImportOptions& options,
               std::ostream& out, std::ostream& err);

}  // namespace tools
