#pragma once
// File services that put failing disk operations to the operator, wrapped
// around the real ones (main() wraps PosixFiles with it).
//
// When a read, write or flush fails with an error of the table below, the
// installed critical-error handler (platform/printer.h) is asked with a disk
// failure on drive C (the data directory's drive; Linux paths carry no drive
// letter): Retry repeats the same operation, Abort throws ProgramAbort.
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
// The wrapper must outlive the files it opens.

#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/printer.h"

namespace platform {

// The prompt kind of an extended error, or none when it is not put to the
// operator.
std::optional<FailureKind> critical_kind(int os_error);

class CriticalFiles : public Files {
 public:
  explicit CriticalFiles(Files& inner) : inner_(inner) {}

  std::unique_ptr<File> open(const std::string& path, Access access, int& error) override;
  int remove(const std::string& path) override;
  bool exists(const std::string& path) override { return inner_.exists(path); }
  std::string full_path(const std::string& name) override { return inner_.full_path(name); }
  int sync_directory(const std::string& path) override { return inner_.sync_directory(path); }

 private:
  class Handle;
  Files& inner_;
};

}  // namespace platform
