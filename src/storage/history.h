#pragma once
// The history of changes: beside each data file, a file that every change of
// a record appends to (NAME.HST beside NAME.DAT), with an index of the
// newest entry of each record beside it (NAME.HSX). Who changed which record,
// when, with which program and command, and the record's bytes before and
// after.
//
// Both files are written only through the data file's change record, as two
// more files of its set (the writer is history_log.h): an entry and its
// index update are ranges of the same journal record as the change they
// describe, so a crash keeps the change and its entry together or neither,
// and they cost no flush of their own (the checkpoint flushes them with the
// data and key files). A journal written before there was a history holds no
// ranges of them and replays as before; the ranges of a history file deleted
// since the journal was written are not replayed (the history starts afresh).
//
// History file (NAME.HST; integers little-endian)
//   Header, 40 bytes
//     0   8  "INVHIST" and a zero byte
//     8   4  format version (1)
//    12   4  zero
//    16   8  identity: a number drawn when the file is started, repeated in
//            the index, so that an index of another history is never trusted
//    24   8  base: the sequence number before the first entry (0; after a
//            prune, that of the last entry removed before the first kept)
//    32   4  CRC-32C of bytes 0-31
//    36   4  zero
//   Entries, one after another from offset 40
//     0   4  entry length in bytes, this field included
//     4   4  CRC-32C of bytes 0-3 and 8 to the end
//     8   8  sequence number: base + 1 for the first entry, then +1
//    16   8  time of the change, seconds since 1970-01-01 00:00 UTC
//    24   8  offset of the previous entry of the same record, 0 = none (a
//            back chain: a record's entries are found without a scan)
//    32   4  record (slot) number
//    36   4  number of records: 1; more for a bulk import's one entry, which
//            names records `record` .. `record + count - 1` and holds no bytes
//    40   1  operation: 1 ADD, 2 PUT, 3 DELETE
//    41   1  zero
//    42   2  length of the user name
//    44   2  length of the command
//    46   2  length of the reason
//    48   4  length of the record's bytes before (0 for ADD)
//    52   4  length of the record's bytes after (0 for DELETE)
//    56      user, command, reason, bytes before, bytes after
//
// Index (NAME.HSX)
//   Header, 64 bytes
//     0   8  "INVHIDX" and a zero byte
//     8   4  format version (1)
//    12   4  zero
//    16   8  the history file's identity
//    24   8  the history file's length the index describes (its end)
//    32   8  sequence number of the last entry (0: none yet)
//    40   4  CRC-32C of bytes 0-39
//    44  20  zero
//   From offset 64: per record number n, 8 bytes at 64 + (n - 1) * 8, the
//   offset of the newest entry naming n (0 = none; bytes past the end read
//   as 0).
//
// The index is a copy of what the history file says and may be deleted: an
// index that is missing, damaged, of another history file or of another
// length is built again from the history file (by a scan of its entries)
// before the next entry is appended; a reader that finds it so scans the
// history file instead. An entry is read as whole only when its length fits
// the file and its checksum holds; the first entry that does not ends what a
// scan reads (a torn or damaged tail), and new entries then go after the
// file's end, never over it.
//
// Which changes append. ADD, PUT and DELETE (forms, lookups that add,
// scripted changes, import rows, batches: one entry per record changed). A
// bulk import appends one entry for the whole import, naming its records
// (first record and count) without their bytes, in a journal record of its
// own right after the import's commit point. BUILD appends nothing: it
// changes no record. A restore appends an entry per record it added,
// changed or removed (history_restore.h). Removing older entries:
// history_prune.h. CREATE of a file starts a fresh history: the history
// beside it, if any, is kept as NAME.HSO (replacing an older one) and the
// index is removed.
//
// With the history off (set_history_enabled(false): --no-history), nothing
// is created, written or removed.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/catalogue.h"

namespace storage {

enum class HistoryOp : uint8_t { kAdd = 1, kPut = 2, kDelete = 3 };

struct HistoryEntry {
  uint64_t sequence = 0;    // per file, from 1 (numbers stay when older entries are pruned)
  int64_t utc_seconds = 0;  // when the change was made
  HistoryOp op = HistoryOp::kPut;
  uint32_t record = 0;  // record (slot) number
  std::string user, command, reason;
  std::vector<uint8_t> before, after;  // record bytes; before empty for ADD, after for DELETE
  // Records record .. record + count - 1: more than 1 only for a bulk
  // import's one ADD, whose bytes are in the data file (before and after are
  // empty then).
  uint32_t count = 1;
  uint64_t offset = 0;  // where the entry starts in the history file
};

// The context of the changes that follow; kept for the whole run.
void set_history_user(std::string user);
void set_history_command(std::string command);
void set_history_reason(std::string reason);  // "" = none
void set_history_enabled(bool on);
bool history_enabled();
// The clock of new entries (seconds since 1970 UTC); null: the system's.
// For tests and reproducible runs.
void set_history_clock(int64_t (*now)());

std::string history_path(const std::string& data_path);        // .DAT -> .HST
std::string history_index_path(const std::string& data_path);  // .DAT -> .HSX

// Entries of `file` (all, or only those of `record` when record != 0), oldest
// first; the files are the engine's (platform services). Returns "" or what
// is wrong (a damaged entry, with its offset); the entries before the damage
// are still returned. No history file: no entries, "".
std::string read_history(const FileDef& file, uint32_t record, std::vector<HistoryEntry>& out);

// What an entry changed, field by field, as text in the field's own form
// (e.g. {"INV:QTY_ONHAND", "12", "3"}); for ADD/DELETE every non-blank field
// (a STRING of blanks, a number of zero). A bulk import's entry has no bytes:
// no fields.
struct FieldChange {
  std::string field, before, after;
};
std::vector<FieldChange> changed_fields(const FileDef& file, const HistoryEntry& entry);

}  // namespace storage
