#pragma once
// `invtool backup DIR` and `invtool restore DIR`.
//
// Backup copies the four data files (not their key files, which restore
// rebuilds) into DIR while the program may be running and changing them. A
// change writes its slot first and the data file's header (with a new change
// stamp) after it, so each file is copied as: its header, then exactly the
// slots that header counts, then the header read again; when the two headers
// differ a change came in between and the file is copied again. The copy
// must then pass `check` (a change caught between its slot write and its
// header write shows there, and is copied again too). Stale key files and
// change markers in DIR are removed; a data file that does not exist is not
// in the backup.
//
// Restore refuses while another program holds any of the data files for
// writing, and holds them itself (deny-write) until it has finished. The
// backup must pass `check` first. Each data file replaced is first copied
// to NAME.OLD beside it; then the data file is overwritten with the backup,
// its change marker on disk meanwhile, and its key files are rebuilt. Once
// every file passes `check`, the .OLD copies are removed; after a failure
// they stay, and the message names them.

#include <ostream>

#include "platform/files.h"

namespace tools {

// Both return the exit status: 0 done, 1 failed (the reason on `err`).
// `data` holds the data directory, `copy` the backup directory.
int backup_files(platform::Files& data, platform::Files& copy, std::ostream& out, std::ostream& err);
int restore_files(platform::Files& copy, platform::Files& data, std::ostream& out, std::ostream& err);

// Copies tried per file before a backup gives up on a file that keeps changing.
inline constexpr int kBackupAttempts = 50;

}  // namespace tools
