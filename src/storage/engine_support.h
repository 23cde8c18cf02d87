#pragma once
// Steps shared by the record operations: stop texts, opening and closing a
// file's state, the change marker, and the flush at the end of a change.

#include <string>
#include <string_view>
#include <vector>

#include "platform/critical_files.h"
#include "storage/engine_state.h"
#include "storage/halt.h"

namespace storage {

// Runs fn(); a stop inside it is shown once, with `text` in place of the
// text it was raised with (the code and the place of the check stay).
template <class F>
auto with_stop_text(std::string_view text, F&& fn) -> decltype(fn()) {
  ErrorCode code = kNoError;
  SourcePlace where;
  {
    struct Restore {
      HaltHandler previous;
      ~Restore() { set_halt_handler(previous); }
    } restore{set_halt_handler([](const ProgramHalt&) {})};
    try {
      return fn();
    } catch (const ProgramHalt& stop) {
      code = stop.code;
      where = stop.where;
    }
  }
  halt(std::string(text), code, where);
}

// Sets ERROR_CODE and returns it.
ErrorCode report(ErrorCode code);
// The same for an operating system's error, whose text is its meaning to
// the operating system (os_error_text).
ErrorCode report_os(platform::OsError error);

// A failed open's code as reported: the operating system's sharing
// violation becomes kSharingViolation (64).
ErrorCode open_code(ErrorCode code);

// OPEN without the error state: 0 or 67 with the file open, else the code
// (the file closed). `check_marker` is false only inside CREATE.
ErrorCode open_file(const FileDef& def, std::string_view stop_text, bool check_marker = true);
// Opens a closed file for SET, GET, ADD and RECORDS; any failure stops the
// program with `op_text`.
OpenFile& ensure_open(const FileDef& def, std::string_view op_text);
// Checkpoints the file, closes its key files and data file and resets its
// state; removes the journal unless the next start must rebuild the keys
// (then the journal stays, saying so). Never stops.
void close_file(OpenFile& of);

// Creates a journal beside a data file that is not open, asking for a
// rebuild (before CREATE writes the file); a refusal stops. A journal
// already there is overwritten in place, never cut (engine_state.h).
void write_marker(const std::string& data_path);
void remove_marker(const std::string& data_path);
// Removes a journal that is no longer needed after writing it a clean
// header and flushing it, so that a removal lost to a power cut asks for
// nothing at the next start: the journal beside `data_path`, or the open
// file's own (whose journal state is then kNone).
void retire_marker(const std::string& data_path);
void retire_marker(OpenFile& of);
// Makes the file's journal ready for its first change in this run (empty;
// with `rebuild`, asking for a rebuild at the next start, for BUILD and the
// bulk import). A journal this run holds is emptied by a checkpoint; one
// already on the disk is overwritten in place: neither is ever cut.
void mark_changing(OpenFile& of, bool rebuild = false);

// One change (ADD, PUT, DELETE): from here on the file's writes are held
// back. done() ends it: outside a batch the change is committed (journal
// record written and flushed, then the files written). A change that never
// reaches done() (a stop) is dropped, and the journal then asks for a
// rebuild at the next start.
class Change {
 public:
  explicit Change(OpenFile& of);
  ~Change();
  void done();
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;

 private:
  OpenFile& of_;
  bool was_;
  bool done_ = false;
};

// Writes what the file's change record holds as one journal record, flushes
// the journal, then writes the ranges to the data and key files without a
// flush; a checkpoint follows when the journal has passed its limit. A
// refusal stops (a Retry at the critical-error prompt writes the record, or
// the ranges, again first).
void commit(OpenFile& of);
// The same for ranges taken from the file's change record already.
void commit(OpenFile& of, std::vector<WriteRange> ranges);
// Flushes the data file and every key file and empties the journal. With
// `stop`, a refusal stops the program; without, it returns false and the
// journal keeps its records.
bool checkpoint(OpenFile& of, bool stop = true);

// Stops when a key entry names a record the data file does not hold: the key
// files disagree with the data. A writer leaves the marker so that the next
// start rebuilds them.
[[noreturn]] void keys_disagree(OpenFile& of);

}  // namespace storage
