/*
 * Prints, for each data file of the catalogue, a table of its fields with type, cell width,
 * decimal places and what import asks of a cell, followed by one legend. table builds each row
 * from type_of, width_of and asked_of, all read from the field definitions, the file's keys and
 * the product lookups.
 */
#include "tools/fields.h"

#include <cstdio>
#include <string>

#include "storage/file_name.h"
#include "storage/product_lookups.h"

namespace tools {
namespace {

using storage::FieldDef;
using storage::FieldType;

std::string type_of(const FieldDef& f) {
  switch (f.type) {
    case FieldType::kString:
      return "STRING(" + std::to_string(f.length) + ")";
    case FieldType::kDecimal:
      return "DECIMAL(" + std::to_string(f.digits) + "," + std::to_string(f.decimals) + ")";
    case FieldType::kLong:
      return "LONG (date)";  // the only LONG fields of the catalogue hold dates
    case FieldType::kShort:
      break;
  }
  return "SHORT";
}

// The most characters of a cell: the text's length; a number's sign,
// digits and point; a date's YYYY-MM-DD.
int width_of(const FieldDef& f) {
  switch (f.type) {
    case FieldType::kString:
      return f.length;
    case FieldType::kDecimal:
      // The width is a sign, the integer digits and, when there are decimals, a point and the
      // decimals: DECIMAL(7,0) gives 8 and DECIMAL(7,2) gives 11.
      return 1 + f.digits + (f.decimals ? 1 + f.decimals : 0);
    default:
      // Every other type gets the ten characters of YYYY-MM-DD.
      return 10;
  }
}

// What import asks of a cell of the field beyond its type and width.
std::string asked_of(const storage::FileDef& file, const FieldDef& f) {
  // A field that a product lookup checks is reported only as needing a match in the lookup key's
  // file. It returns before "unique" could be added.
  for (const storage::ProductLookup& l : storage::PRODUCT_LOOKUPS)
    if (l.field == &f) return "on file in " + storage::data_file_name(storage::file_def(l.key->file));
  std::string what = f.type == FieldType::kString    ? "text"
                     : f.type == FieldType::kDecimal ? "number"
                                                     : "date or empty";
  for (const storage::KeyDef* key : file.keys)
    if (!(key->flags & storage::kKeyDuplicates) && key->component_count == 1 && key->components[0] == &f)
      what += ", unique";
  return what;
}

void table(const storage::FileDef& file, std::ostream& out) {
  char line[160];
  out << storage::data_file_name(file) << "\n";
  std::snprintf(line, sizeof line, "%-17s%-13s%5s%9s  %s\n", "FIELD", "TYPE", "WIDTH", "DECIMALS", "IMPORT");
  out << line;
  for (const FieldDef* f : file.fields) {
    const std::string decimals = f->type == FieldType::kDecimal ? std::to_string(f->decimals) : "-";
    std::snprintf(line, sizeof line, "%-17s%-13s%5d%9s  %s\n", std::string(f->name).c_str(),
                  type_of(*f).c_str(), width_of(*f), decimals.c_str(), asked_of(file, *f).c_str());
    out << line;
  }
}

constexpr const char* kLegend =
    "WIDTH: the most characters a cell holds (a number's sign, digits and\n"
    "point). text: UTF-8 of characters that code page 437 has. number:\n"
    "plain decimal with a point, no more digits before or after it than the\n"
    "field holds. date: YYYY-MM-DD from 1801-01-01 to 2099-12-31, empty for\n"
    "no date. unique: not on file and not twice in the CSV (with --replace\n"
    "the record on file is changed). on file in FILE: text found there as\n"
    "the product form looks it up, whatever the case (a blank one is not);\n"
    "--allow-unknown lets it in. A field without a column is left blank or\n"
    "zero.\n";

}  // namespace

void list_fields(const storage::FileDef* file, std::ostream& out) {
  bool first = true;
  for (const storage::FileDef* def : storage::FILES) {
    if (file && def != file) continue;
    // A blank line separates tables, none comes before the first, and with a file given only its
    // table is written.
    if (!first) out << "\n";
    table(*def, out);
    first = false;
  }
  out << "\n" << kLegend;
}

}  // namespace tools
