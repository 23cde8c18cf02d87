#pragma once
// `invtool backup DIR` and `invtool restore DIR [--yes]`.
//
// Backup copies the four data files (not their key files, which restore
// rebuilds) into DIR while the program may be running and changing them.
// A journal left by a crash is replayed first (tools/journal_replay.h), so
// that the copy holds every change that had returned. A change goes out to
// the data file header first (with a new change stamp and the new counts),
// then its slots. So each file is copied as: its header, then the slots
// that header counts, then the header read again and the slots compared
// with the copy once more. A file that ends before the slots its header
// counts (an ADD whose header is out and whose slot is not yet), a header
// that changed, or a slot that changed under the copy means a change came
// in between: the file is copied again, after a short pause. The copy must
// then pass `check` (a DELETE caught between its header and its slot's
// prefix shows there, and is copied again too). What a copy can still meet
// is a change whose header was written before the copy began and whose
// slots are written only after the copy's second look at them, which takes
// a writer stalled in the middle of a change for that whole time. Stale key
// files and journals in DIR are removed; a data file that does not exist is
// not in the backup.
//
// Restore replays a journal left by a crash in the data directory, checks
// the backup, and says what will change: for each data file, the records
// here that the backup lacks (they will be lost) and those the backup holds
// in another version (matched by the unique key where the file has one).
// Replacing files that exist asks first (tools/consent.h). It refuses while
// another program holds any of the data files for writing, and holds them
// itself (deny-write) until it has finished. Each data file replaced is
// first copied to NAME.OLD beside it; then the data file is overwritten with
// the backup, a journal that asks for a rebuild beside it meanwhile, and its
// key files are rebuilt. Once every file passes `check`, the .OLD copies are
// removed; after a failure they stay, and the message names them.

#include <ostream>

#include "platform/files.h"
#include "tools/consent.h"

namespace tools {

// Both return the exit status: 0 done, 1 failed or refused (the reason on
// `err`). `data` holds the data directory, `copy` the backup directory.
int backup_files(platform::Files& data, platform::Files& copy, std::ostream& out, std::ostream& err);
int restore_files(platform::Files& copy, platform::Files& data, const Consent& consent, std::ostream& out,
                  std::ostream& err);

// Copies tried per file before a backup gives up on a file that keeps changing.
inline constexpr int kBackupAttempts = 50;

}  // namespace tools
