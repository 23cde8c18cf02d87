#pragma once
// `invtool check [--data-only] [--strict]`: verifies every data file and key
// file present in the installed file services, read-only.
//
// Per data file: the data file invariants (storage/data_check.h). Per key
// file: the key file invariants (storage/key_check.h), and that the key
// holds exactly the live records with non-empty key values, each with its
// record's image. A data file missing while its key files are there (deleted
// by accident; the program would create it empty) is a problem too.
//
// A directory whose data files have no key file at all is taken for a
// backup (which holds none, by design) and its data files alone are
// checked, as with --data-only.
//
// Warnings, which leave the files consistent: products whose category,
// vendor or location is not on file, found as the product form's lookups
// find them (storage/product_lookups.h), one line per value with the
// products that name it. With --strict a warning counts as a problem.
//
// History files (storage/history_check.h): a damaged entry, a gap in the
// sequence numbers or an index that disagrees with the history is a
// problem; a record whose newest entry disagrees with it on file is a
// warning. Nothing is written about a history file that is in order.
//
// It never stops the program and never writes: every problem becomes a line
// of the report. (The command replays a journal left by a crash before it
// checks: tools/journal_replay.h.)

#include <ostream>

namespace tools {

struct CheckOptions {
  bool keys = true;     // false: data files only (--data-only, or a backup)
  bool strict = false;  // warnings count as problems
};

// Writes the report; true when everything present is consistent (and, with
// `strict`, nothing was warned of).
bool check_files(std::ostream& out, const CheckOptions& options = {});

}  // namespace tools
