#pragma once
// Adding many new records at once, far cheaper than one ADD each: the
// records go into new slots after the last one in large writes, and every
// key of the file is then rebuilt in one pass (BUILD) instead of taking a
// million single insertions. Deleted slots are not reused.
//
// All or nothing. The slots are written and flushed first, behind the
// header, where no reader counts them; the records become part of the file
// only when a journal that asks for a rebuild is on the disk (the commit
// point), after which the header is set from the slots and the keys are
// built anew. Cut off before that point the file is as it was (OPEN cuts
// off slots no header counts); after it, the next start repairs and re-keys
// the file with every record.
//
// History: one entry for the whole import (an ADD naming the first record
// and the count, without the records' bytes, which are in the data file),
// in the journal right after the commit point. A crash between the commit
// point and that entry's journal record (one flush apart) leaves the
// records without their entry.

#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "storage/catalogue.h"

namespace storage {

// Adds `count` records (record bytes back to back, as in the record buffer)
// to `file`, which must be open for writing. Returns 0, or the operating
// system's error of a refused write or flush of the new slots (then nothing
// is added). A stop of the record engine on the way passes through as
// storage::ProgramHalt, as in BUILD.
platform::OsError add_in_bulk(const FileDef& file, const uint8_t* records, size_t count);

}  // namespace storage
