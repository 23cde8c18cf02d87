#pragma once
// The record engine's state: the error code and, per data file of the
// catalogue, what an open file holds (data file, key files, current record,
// sequence and position with its flags, the kept key images). One plain
// object, reached through engine(); the record operations (record_ops.h)
// are the only code that changes it.
//
// Change marker. Beside each data file the engine keeps, while that file has
// been changed in the current run, a small file of its own: the data file's
// name with the extension .DIRTY (INVENTRY.DIRTY beside INVENTRY.DAT). It is
// created durably (written, flushed, its directory entry synced) before the
// first change of the file in a run (ADD, PUT, DELETE) and before a BUILD or
// CREATE of it, and removed when the file is closed (CLOSE, close_all at
// program end) unless a change was interrupted in its middle (a stop), and
// after a BUILD or CREATE completes. A marker found by OPEN therefore means
// the program ended while the data file and its key files could disagree:
// OPEN reports 46, and BUILD first repairs the data file's header from its
// slots, then rebuilds every key, then removes the marker. Only a program
// that holds the data file for writing reads or writes the marker; one that
// had to open the file read-only leaves it alone.
//
// A write or flush that failed in a run, even one that a Retry then made
// good, leaves the marker in place at the end of the run: the next start
// repairs the file and rebuilds its keys rather than trust what the failing
// disk holds.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/catalogue.h"
#include "storage/change_record.h"
#include "storage/data_file.h"
#include "storage/key_file.h"
#include "storage/key_image.h"

namespace storage {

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

  bool marked = false;       // this run created the change marker
  bool interrupted = false;  // a change stopped in its middle: the marker stays
  bool failed = false;       // a write or flush failed in this run: the marker stays
  // The writes of the change in progress, so that a Retry can make them again.
  std::unique_ptr<ChangeRecord> change = std::make_unique<ChangeRecord>();

  bool is_open() const { return data != nullptr; }
};

struct Engine {
  int error_code = 0;
  bool error_from_os = false;  // error_code is an operating-system error (its text: os_error_text)
  std::array<OpenFile, kFileCount> files;
  std::vector<std::string> repair_notes;  // what the last BUILD's repair freed (repair_notes())

  OpenFile& file(FileId id) { return files[static_cast<size_t>(id)]; }
};

// The one instance.
Engine& engine();
// Closes every open file (as close_all) and starts afresh: for tests.
void reset_engine();

// "/data/INVENTRY.DAT" -> "/data/INVENTRY.DIRTY".
std::string marker_path(const std::string& data_path);

}  // namespace storage
