#pragma once
// File services that put failing disk operations to the operator, wrapped
// around the real ones (main() wraps PosixFiles with it).
//
// When a read, write or flush fails with an error of the table below, the
// installed critical-error handler (platform/printer.h) is asked with a disk
// failure on drive C (the data directory's drive; Linux paths carry no drive
// letter): Retry repeats the same operation, Abort throws ProgramAbort
// (and from then on no failure is put to the operator again).
// Ignore is not offered for a disk: should a handler answer it anyway, the
// error goes back to the caller. Errors outside the table (disk full, access
// denied ...) go back to the caller unchanged, and the record engine halts
// as it always does.
//
//   Linux errno         extended error           prompt kind and failure line
//   EROFS               19 write-protected       0   "Write to write-protected disk"
//   ENXIO, ENODEV       21 not ready             2   "Device not ready"
//   (fakes)             29 write fault           10  "General failure"
//   (fakes)             30 read fault            12  "General failure"
//   EIO                 31 general failure       12  "General failure"
//
// (errno is turned into the extended error by PosixFiles, see
// os_error_from_errno.) Every failure seen, critical or not, is recorded as
// the last operating-system error (platform/last_os_error.h).
//
// A flush that failed may have lost every byte written to the file since
// the last good flush (Linux drops the unwritten pages and reports the
// failure once), so repeating the flush alone proves nothing. A caller that
// keeps what it wrote installs a RetryRewrite on its thread for the length
// of its change: when the operator answers Retry to a failed write or flush,
// the rewrite runs first (it writes the change's bytes again, through these
// same files) and then the failed operation is repeated. Prompts are made
// on the thread whose operation failed, so callers make their writes and
// flushes on the thread that may ask the operator.
//
// The wrapper must outlive the files it opens.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/printer.h"

namespace platform {

// The prompt kind of an extended error, or none when it is not put to the
// operator.
std::optional<FailureKind> critical_kind(int os_error);

// Installs `rewrite` for the current thread until the object goes; the
// previous one comes back then. The rewrite returns 0, or an error that the
// failed operation then returns to its caller. A Retry inside the rewrite
// repeats only the operation that failed there.
class RetryRewrite {
 public:
  explicit RetryRewrite(std::function<int()> rewrite);
  ~RetryRewrite();
  RetryRewrite(const RetryRewrite&) = delete;
  RetryRewrite& operator=(const RetryRewrite&) = delete;

 private:
  std::function<int()> rewrite_;
  RetryRewrite* previous_;
  friend int rewrite_before_retry();
};

// Runs the installed rewrite (0 when none is installed or one is running).
int rewrite_before_retry();

// Whether the operator answered Abort to a failing disk in this run. The
// program is then on its way out: nothing is put to the operator again (a
// failing operation returns its error at once), and the record engine
// flushes nothing more. A new run starts without it (run_state.h).
bool disk_abort_answered();

class CriticalFiles : public Files {
 public:
  explicit CriticalFiles(Files& inner) : inner_(inner) {}

  std::unique_ptr<File> open(const std::string& path, Access access, int& error) override;
  int remove(const std::string& path) override;
  bool exists(const std::string& path) override { return inner_.exists(path); }
  std::string full_path(const std::string& name) override { return inner_.full_path(name); }
  int sync_directory(const std::string& path) override { return inner_.sync_directory(path); }
  int rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }

 private:
  class Handle;
  Files& inner_;
};

}  // namespace platform
