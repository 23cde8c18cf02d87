#pragma once
// `invtool dump FILE [KEY]`: the live records of a data file as CSV
// (RFC 4180: CRLF line ends, fields quoted when they hold a comma, a quote or
// a line break, quotes doubled). The first row holds the field names as
// PREFIX:NAME. Strings lose their trailing blanks and are converted from
// code page 437 to UTF-8; numbers keep the field's decimal places, with the
// local decimal character (tools/local_conventions.h); dates
// (LONG day numbers) are written YYYY-MM-DD, empty for 0.
//
// Records come in record-number order, or in the order of KEY (records that
// have no entry in it are left out). Files are opened read-only. A file that
// does not exist yet gives the header row alone, so that its columns can be
// learnt before there is anything to dump.

#include <ostream>
#include <string>

#include "storage/catalogue.h"

namespace tools {

// Writes the CSV to `out`; returns an empty string, or why the file could not
// be dumped (nothing or part of it written).
std::string dump_file(const storage::FileDef& file, const storage::KeyDef* key, std::ostream& out);

// One field of a CSV row: quoted when needed.
std::string csv_field(const std::string& text);

}  // namespace tools
