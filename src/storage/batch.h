#pragma once
// Atomic batches of changes, and the journal's checkpoints.
//
//   storage::begin_batch();
//   ... any number of ADD, PUT and DELETE on any files ...
//   storage::commit_batch();
//
// Between begin_batch() and commit_batch() the changes take effect for this
// program at once (reads, keys, positions, ERROR_CODE as usual), but nothing
// of them reaches the disk. commit_batch() writes each changed data file's
// share of the batch as one journal record, flushes it, and only then writes
// the data and key files: after a crash a data file holds either all of its
// changes of the batch or none of them. (Each data file has its own journal,
// so a batch over two files is all-or-nothing per file.) A batch that is
// never committed (the program stops, a file is closed, close_all) is
// dropped. Batches do not nest: begin_batch() inside a batch does nothing.
//
// The memory a batch holds grows with the pages it changes (a slot and the
// few key pages of each record); commit batches of some thousands of
// records, not millions.

#include <cstdint>

namespace storage {

void begin_batch();
// Commits every file's changes of the batch; a refused write or flush stops
// the program as for a single change. Returns false, having written
// nothing, when a file's share of the batch would make a journal record
// longer than its length field can state (kJournalRecordLimit, 4 GiB):
// the whole batch is then dropped and every file it changed is closed (so
// that no state of the dropped changes stays in memory; the next operation
// opens it again). Commit such an amount in several batches.
bool commit_batch();
bool in_batch();

// Flushes the data and key files of every file changed since its last
// checkpoint and empties their journals (the program calls it when it waits
// for a key). A refusal stops the program.
void checkpoint_all();
// The journal size past which a commit is followed by a checkpoint
// (default 4 MiB, at most kJournalLimitMost); for benchmarks and tests.
void set_journal_limit(uint64_t bytes);
// The longest journal record a batch may make (default and most
// kJournalRecordLimit); for tests, which cannot write gigabytes.
void set_journal_record_limit(uint64_t bytes);

}  // namespace storage
