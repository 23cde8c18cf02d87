#pragma once
// The record engine's side of the history (history.h): appending an entry
// for each change, as more ranges of the change's own journal record.
//
// The history file and its index are two more files under the data file's
// change record: after the key files, at history_log_slot() and
// history_index_slot(). They are opened (created when missing) at the first
// change of a run with the history on, so that their directory entries are
// durable before any journal record names them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files.h"
#include "storage/catalogue.h"
#include "storage/history.h"

namespace storage {

struct OpenFile;

// The history files of an open data file, under its change record.
struct HistoryFiles {
  std::unique_ptr<platform::File> log;    // NAME.HST
  std::unique_ptr<platform::File> index;  // NAME.HSX
  bool is_open() const { return log != nullptr; }
};

// Where the history file and its index stand in the data file's set of
// files (change record handles and journal ranges).
inline uint8_t history_log_slot(const FileDef& def) { return static_cast<uint8_t>(def.keys.size() + 1); }
inline uint8_t history_index_slot(const FileDef& def) { return static_cast<uint8_t>(def.keys.size() + 2); }

// Appends one entry for record `record` (and the count - 1 after it: a bulk
// import) to the history of `of`, inside its open change, with the run's
// user, command and reason; before/after are the record's bytes (empty for
// ADD's before, DELETE's after, and a bulk import's). Does nothing with the
// history off. A refused open, read or creation stops, as other disk
// operations of a change do.
void log_change(OpenFile& of, HistoryOp op, uint32_t record, std::span<const uint8_t> before,
                std::span<const uint8_t> after, uint32_t count = 1);

// Flushes the history files of `of` (a checkpoint); 0 or the error, with the
// file's path in `path`.
int flush_history(OpenFile& of, std::string& path);

// Before CREATE writes a data file anew: a history beside it is kept as
// NAME.HSO and the index removed, so that the new file's records start
// fresh histories. Does nothing with the history off.
void set_history_aside(const std::string& data_path);

}  // namespace storage
