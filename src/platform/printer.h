#pragma once
// The printer: a byte sink that takes the reports' bytes exactly as given
// (no translation). Where the bytes go (a file, a device, a command) is the
// business of the adapter behind this interface.
//
// A write the printer refuses (device not ready, out of paper, a full disk,
// a command that died) is not an error code for the caller to test: the
// writer hands the failure to the critical-error handler, which answers
// Retry (write the refused bytes again), Ignore (go on as if they were
// written) or Abort (end the program: the writer throws ProgramAbort, which
// unwinds every open procedure to main()).

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/files.h"

namespace platform {

// The kinds of device failure the critical-error prompt tells apart.
enum class FailureKind : unsigned char {
  kWriteProtected = 0,
  kNotReady = 2,
  kOutOfPaper = 9,
  kWriteFault = 10,
  kGeneralFailure = 12,
};

struct DeviceFailure {
  FailureKind kind = FailureKind::kGeneralFailure;
  int os_error = 0;                 // extended error number (21 not ready, 29 write fault, 39 disk full ...)
  std::string_view device = "PRN";  // the failing device's name (reports print on PRN); a disk's drive letter
  bool disk = false;                // a disk, not a character device: Ignore is not offered
  bool reading = false;             // a disk failed while reading (else while writing)
};

struct WriteResult {
  size_t written = 0;                    // leading bytes the printer took
  std::optional<DeviceFailure> failure;  // set when it refused the rest
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Takes the bytes, opening the target first when it is not open. Either
  // all bytes are taken, or `written` says how many leading bytes were and
  // `failure` why the rest was refused; writing the rest again retries.
  virtual WriteResult write(std::string_view bytes) = 0;
  // Ends a report: puts the device back as it was and closes the target (a
  // command's input is closed and the command waited for). A command that
  // ended with an error status is reported here. The next write opens the
  // target again.
  virtual std::optional<DeviceFailure> finish() = 0;
  // Names the report about to be printed (its procedure's name, such as
  // PRT_PRODNO), before its first byte. A target that keeps one file per
  // report names the file by it; the others have no use for it.
  virtual void name_report(std::string_view name) { (void)name; }
};

// The operator's answer to a device failure.
enum class Choice : unsigned char { kRetry, kIgnore, kAbort };

using CriticalErrorHandler = Choice (*)(const DeviceFailure&);

// Installs the handler asked on each refused write; null puts the default
// back. The default answers Abort (until the prompt window is installed).
// Returns the previous handler.
CriticalErrorHandler set_critical_error_handler(CriticalErrorHandler handler);

// Asks the installed handler.
Choice critical_error(const DeviceFailure& failure);

// Thrown after the operator answered Abort. main() catches it and ends the
// program (exit actions run on the way out).
struct ProgramAbort {
  DeviceFailure failure;
};

}  // namespace platform
