#pragma once
// Removing the history entries made before a time: the history file is
// written anew beside itself (NAME.HSN) with the entries kept, their
// sequence numbers and times as they were and their back chains linked
// anew, flushed, and then renamed over NAME.HST; its index is removed (it
// is built again when needed). A power cut at any point leaves either the
// old history whole or the new one whole: a NAME.HSN left behind is never
// read, and the next prune overwrites it.
//
// The data file is held for writing meanwhile (OPEN), so that no copy of the
// program appends while the file is rewritten; one that holds it refuses the
// prune.

#include <cstdint>
#include <string>

#include "storage/catalogue.h"

namespace storage {

// Removes the entries of `file`'s history older than `before` (seconds since
// 1970 UTC). Returns "" (with `removed` set) or why nothing was removed.
std::string prune_history(const FileDef& file, int64_t before, uint64_t& removed);

}  // namespace storage
