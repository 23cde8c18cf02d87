#pragma once
// Reading the CSV that `invtool dump` writes (tools/dump.h) back into record
// bytes, for `invtool import`.
//
// Rows: RFC 4180 (fields in double quotes may hold commas, doubled quotes and
// line breaks); lines may end in CRLF or LF; a UTF-8 byte order mark before
// the header is skipped. Cells are UTF-8 text:
//   STRING   converted to code page 437 and padded with blanks; longer than
//            the field, or holding a character code page 437 lacks, is refused
//   DECIMAL  plain decimal text with a point ("-12.50"), or with a comma
//            under a decimal comma (tools/local_conventions.h), no more digits
//            before or after it than the field has; empty is 0
//   LONG     a date YYYY-MM-DD (1801-01-01 to 2099-12-31), or empty for no
//            date; a plain whole number is taken as the stored day number,
//            which is how a dump writes a day number that is not a date

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/catalogue.h"

namespace tools {

class CsvReader {
 public:
  explicit CsvReader(std::string_view text);
  // Reads the next row into `cells`; false at the end of the text. `line` is
  // the 1-based line the row starts on. A quoted field still open at the end
  // sets `error` (the row is then incomplete).
  bool next(std::vector<std::string>& cells, int& line, std::string& error);

 private:
  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
};

// Converts one cell into its field of `record` (the record's bytes, the
// field's bytes overwritten). Returns an empty string, or why the cell does
// not fit the field.
std::string cell_to_field(std::string_view cell, const storage::FieldDef& field, uint8_t* record);

// UTF-8 text as code page 437 bytes; false (and `bad` set to the character,
// or to 0xFFFFFFFF for bytes that are not UTF-8) when it cannot be.
bool utf8_to_cp437(std::string_view text, std::string& out, char32_t& bad);

}  // namespace tools
