#pragma once
// Steps shared by the record operations: stop texts, opening and closing a
// file's state, the change marker, and the flush at the end of a change.

#include <string>
#include <string_view>
#include <vector>

#include "platform/critical_files.h"
#include "storage/engine.h"
#include "storage/halt.h"

namespace storage {

// Runs fn(); a stop inside it is shown once, with `text` in place of the
// text it was raised with (the code stays).
template <class F>
auto with_stop_text(std::string_view text, F&& fn) -> decltype(fn()) {
  int code = 0;
  {
    struct Restore {
      HaltHandler previous;
      ~Restore() { set_halt_handler(previous); }
    } restore{set_halt_handler([](int, const std::string&) {})};
    try {
      return fn();
    } catch (const ProgramHalt& stop) {
      code = stop.code;
    }
  }
  halt(std::string(text), code);
}

// Sets ERROR_CODE and returns it.
int report(int code);
// The same for an operating system's error, whose text is its meaning to
// the operating system (os_error_text).
int report_os(int code);

// A failed open's code as reported: a sharing violation becomes 64.
int open_code(int os_error);

// OPEN without the error state: 0 or 67 with the file open, else the code
// (the file closed). `check_marker` is false only inside CREATE.
int open_file(const FileDef& def, std::string_view stop_text, bool check_marker = true);
// Opens a closed file for SET, GET, ADD and RECORDS; any failure stops the
// program with `op_text`.
OpenFile& ensure_open(const FileDef& def, std::string_view op_text);
// Closes the file's key files and data file and resets its state; removes
// the change marker unless a change was interrupted.
void close_file(OpenFile& of);

// Creates the change marker of a data file durably; a refusal stops.
void write_marker(const std::string& data_path);
void remove_marker(const std::string& data_path);
// Writes the marker before the file's first change in this run.
void mark_changing(OpenFile& of);

// Marks a change in progress for its lifetime: the marker stays on disk if
// the change never reaches done(). Meanwhile the file's change record keeps
// every write, and a Retry after a failed write or flush writes them all
// again before the failed operation is repeated (and the marker then stays
// for good: of.failed).
class Change {
 public:
  explicit Change(OpenFile& of);
  ~Change() { of_.change->end(); }
  void done() { of_.interrupted = was_; }

 private:
  OpenFile& of_;
  bool was_;
  platform::RetryRewrite rewrite_;
};

// Flushes the data file, then the key files flagged in `changed` in key
// order, one after the other on this thread (so that a failure is put to
// the operator here, one at a time); a refusal stops with the failing file.
void flush_change(OpenFile& of, const std::vector<bool>& changed);

// Stops when a key entry names a record the data file does not hold: the key
// files disagree with the data. A writer leaves the marker so that the next
// start rebuilds them.
[[noreturn]] void keys_disagree(OpenFile& of);

}  // namespace storage
