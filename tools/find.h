#pragma once
// `invtool find TEXT [FILE] [--csv]`: every record of FILE (or of the four
// data files, in the catalogue's order) any of whose text fields holds
// TEXT, letters compared as the keys compare them, exactly as the tables'
// search key finds them (storage/text_search.h). TEXT is UTF-8 and must be
// storable in code page 437.
//
// One line per field that holds the text: the file, the record number, the
// record's value of the file's first key (product number, location, vendor
// name, category), the field and its text. Records come in the order of
// that key (then record number). Text is aligned in columns, UTF-8; CSV as
// `invtool dump` writes it, with the header FILE,RECORD,KEY,FIELD,TEXT.
// Files are read read-only, so the command runs beside the program; a
// missing file holds nothing.
//
// Exit status: 0 when something was found, 1 when nothing was (or a file
// cannot be read), 2 for wrong words.

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// `words` are those after "find".
int find_text(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace tools
