#pragma once
// `invtool check`: verifies every data file and key file present in the
// installed file services, read-only.
//
// Per data file: the data file invariants (storage/data_check.h). Per key
// file: the key file invariants (storage/key_check.h), and that the key
// holds exactly the live records with non-empty key values, each with its
// record's image. This file only formats what those checkers find.
//
// It never stops the program and never writes: every problem becomes a line
// of the report.

#include <ostream>

namespace tools {

// Writes the report; true when everything present is consistent. Without
// keys, only the data files are checked (a backup holds no key files).
bool check_files(std::ostream& out, bool with_keys = true);

}  // namespace tools
