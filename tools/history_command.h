#pragma once
// `invtool history [FILE] [--product N | --record N] [--since DATE]
// [--until DATE] [--user NAME] [--csv]`: the history of changes of FILE's
// records (default INVENTRY; storage/history.h), oldest first, one line per
// change:
//
//   7  2024-03-05 14:07:09  anna  invtool exec day.txt  PUT 12  INV:QUANTITY 12 -> 3  (recount)
//
// the entry's number, its local date and time, the user, the command, the
// operation with the record number, and what changed field by field (for
// ADD and DELETE the record's non-blank fields). --product N takes the
// entries of the record that holds (or held) product N, --record N those of
// record N; --since and --until take dates (YYYY-MM-DD, local time, --until
// the whole day) or a date with a time (YYYY-MM-DD HH:MM[:SS]); --user the
// entries of one user. --csv writes one row per changed field instead:
//   entry,time,user,command,operation,record,field,before,after,reason
//
// `invtool history [FILE] --prune-before DATE` removes the entries made
// before DATE (storage/history_prune.h).
//
// A journal left by a crash is replayed first (tools/journal_replay.h). A
// damaged entry ends the list with a message on standard error (exit 1);
// the entries before it are shown.

#include <ostream>
#include <string>
#include <vector>

namespace tools {

int run_history(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]" in local time as seconds since
// 1970 UTC; with `end_of_day`, a bare date stands for its last second.
// False when the text is not such a date.
bool parse_history_date(const std::string& text, bool end_of_day, int64_t& seconds);

}  // namespace tools
