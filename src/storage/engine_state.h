#pragma once
// The record engine's state: the error code and, per data file of the
// catalogue, what an open file holds (data file, key files, current record,
// sequence and position with its flags, the kept key images). One plain
// object, reached through engine(); the record operations (record_ops.h)
// are the only code that changes it.
//
// Journal. Beside each data file the engine keeps, while that file has been
// changed in the current run, its write-ahead journal (journal.h): the data
// file's name with the extension .DIRTY (INVENTRY.DIRTY beside
// INVENTRY.DAT). It is created durably (written, flushed, its directory
// entry synced) before the first change of the file in a run. A change
// (ADD, PUT, DELETE) keeps its writes back (change_record.h), appends them
// to the journal as one record and flushes the journal alone, then writes
// them to the data and key files without a flush, and returns. A checkpoint
// flushes the data and key files and empties the journal (its file is kept
// at its length and overwritten from the start; journal.h): when it passes
// the journal limit, at CLOSE and program end, and when the program waits
// for a key (checkpoint_all). A clean close removes the journal.
//
// OPEN by a program that holds the data file for writing replays a journal
// left behind: every whole record in order onto the data and key files, a
// piece at a time, which are then flushed, and the journal goes; no rebuild
// is needed. A journal that cannot be trusted (damaged before its end, an
// unknown format, the bare marker of earlier versions, a range out of the
// bounds of journal_bounds.h) or that asks for a rebuild makes OPEN report
// 46; BUILD then repairs the data file's header from its slots, rebuilds
// every key and removes the journal. A BUILD or CREATE makes the journal
// ask for a rebuild before it starts (overwriting a journal already there in
// place, never cutting it) and, when it completes, writes it a clean header
// and removes it. A program that had to open the file read-only never reads
// or writes the journal. The journal's rules are numbered in journal.h.
//
// The journal asks for a rebuild at the next start, and stays, when a run
// ends after a change was cut off in its middle (a stop while the data and
// key files were being written, key files found to disagree with the data)
// or after a write or flush of the data or key files failed in the run,
// even one that a Retry then made good: the next start then re-keys the file
// rather than trust what the failing disk holds.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/catalogue.h"
#include "storage/change_record.h"
#include "storage/data_file.h"
#include "storage/history_log.h"
#include "storage/journal.h"
#include "storage/key_file.h"
#include "storage/key_image.h"

namespace storage {

// The file's journal in this run.
enum class JournalState {
  kNone,   // none open: the file has not been changed in this run
  kOpen,   // open; its header asks for nothing
  kRekey,  // open; its header asks for a rebuild at the next start
};

struct OpenFile {
  std::unique_ptr<DataFile> data;
  std::vector<std::unique_ptr<KeyFile>> keys;  // in key order
  std::vector<KeyImage> kept;                  // per key: the image of the record last read, added or put

  uint32_t current = 0;  // current record, 0 = none
  int sequence = -1;     // index of the key of the sequence, -1 = none
  KeyPosition position;  // not valid() = no position
  bool eof = true;
  bool bof = true;
  bool at_end = false;
  bool stay_next = false;
  bool stay_previous = false;

  bool interrupted = false;  // a change stopped in its middle: rebuild at the next start
  bool failed = false;       // a write or flush failed in this run: rebuild at the next start
  // A change's ranges are going out to the files: a stop now leaves them half
  // written, and only the journal's record can finish them.
  bool writing_out = false;
  // The writes of the change (or batch) in progress, held back until the
  // journal has them.
  std::unique_ptr<ChangeRecord> change = std::make_unique<ChangeRecord>();
  HistoryFiles history;  // open from the first change with the history on
  JournalState journal_state = JournalState::kNone;
  std::unique_ptr<platform::File> journal;  // open unless journal_state is kNone
  uint64_t journal_generation = 1;          // the journal header's
  uint64_t journal_sequence = 0;            // of the last record appended
  uint64_t journal_end = 0;                 // where the next record goes
  uint64_t journal_size = 0;                // the journal file's length (it never shrinks while open)
  // The records written to the data and key files since the last
  // checkpoint, so that a Retry of a failed checkpoint flush can write them
  // again.
  std::vector<std::vector<WriteRange>> unflushed;

  bool is_open() const { return data != nullptr; }
};

struct Engine {
  ErrorCode error_code = kNoError;
  bool batch = false;                                   // between begin_batch and commit_batch
  uint64_t journal_limit = 4u << 20;                    // a checkpoint follows a commit past this size
  uint64_t journal_record_limit = kJournalRecordLimit;  // the longest record a batch may make (batch.h)
  bool error_from_os = false;  // error_code is an operating-system error (its text: os_error_text)
  std::array<OpenFile, kFileCount> files;
  std::vector<std::string> repair_notes;  // what the last BUILD's repair freed (repair_notes())

  OpenFile& file(FileId id) { return files[static_cast<size_t>(id)]; }
};

// The one instance.
Engine& engine();
// Closes every open file (as close_all) and starts afresh: for tests.
void reset_engine();
// The whole record layer as a run starts: reset_engine(), blank record
// buffers and globals, the default halt and wait handlers. Registered with
// platform::reset_run_state().
void reset_state();

// "/data/INVENTRY.DAT" -> "/data/INVENTRY.DIRTY": the journal.
std::string marker_path(const std::string& data_path);

}  // namespace storage
