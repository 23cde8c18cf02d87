#pragma once
// File services as the record engine needs them: open by name with an access
// mode, positioned reads and writes, flush one file, remove, full path.
//
// Errors are reported as the operating system's extended error numbers of
// the error table (2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 19 write-protected, 21 not ready, 29 write fault, 30 read
// fault, 31 general failure, 32 sharing violation, 39 disk full ...). The
// real adapter maps errno to these numbers in one place; fakes use them
// directly. 0 always means success.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Extended error numbers used by name in the program.
enum OsError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kWriteProtected = 19,
  kNotReady = 21,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kDiskFull = 39,
};

// The modes that write files the program owns in its data directory
// (kReadWrite, kCreate, kCreateNew) never follow a symbolic link: a link
// found in the file's place is refused with kAccessDenied and nothing is
// written through it, so a link planted there cannot make the program
// truncate or overwrite a file elsewhere. kReadOnly and kReadWriteDenyWrite
// (the data files) follow links as any program does.
enum class Access {
  kReadWriteDenyWrite,  // read and write; other programs may not write (data files)
  kReadWrite,           // read and write, no sharing rule (key files, work files)
  kReadOnly,            // read only
  kCreate,              // create or truncate, then read and write
  kCreateNew,           // create a file that must not exist yet (kAccessDenied when it does)
};

struct IoResult {
  int error = 0;     // extended error number, 0 on success
  size_t bytes = 0;  // bytes transferred; a read at the end of file is short with error 0
};

class File {
 public:
  virtual ~File() = default;
  virtual IoResult read_at(uint64_t offset, void* buffer, size_t count) = 0;
  // Writes all bytes or reports an error (a partial write is an error).
  virtual IoResult write_at(uint64_t offset, const void* buffer, size_t count) = 0;
  // Makes the operating system write the file's buffers to the disk.
  virtual int flush() = 0;
  // Current length in bytes; sets error on failure.
  virtual uint64_t size(int& error) = 0;
  virtual int truncate(uint64_t length) = 0;
  virtual const std::string& path() const = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  // Opens or creates a file; on failure returns null and sets error.
  // kReadWriteDenyWrite fails with kSharingViolation when another process
  // holds the file for writing.
  virtual std::unique_ptr<File> open(const std::string& path, Access access, int& error) = 0;
  virtual int remove(const std::string& path) = 0;
  virtual bool exists(const std::string& path) = 0;
  // The full path of a bare name in the data directory.
  virtual std::string full_path(const std::string& name) = 0;
  // Makes the directory entries of the directory holding `path` durable, so
  // that a file just created (or removed) there survives a crash as such.
  // Services without a disk beneath them have nothing to do; a wrapper must
  // pass the call on (hence no default).
  virtual int sync_directory(const std::string& path) = 0;
  // Gives the file `from` the name `to` in the same directory, replacing a
  // file of that name in one step: after a crash the name holds either the
  // old file or the new one whole (once the directory is synced, the new
  // one). A link at `to` is replaced, never followed. Returns 0 or an error
  // number. Services that cannot rename answer kAccessDenied; a wrapper must
  // pass the call on.
  virtual int rename(const std::string& from, const std::string& to) {
    (void)from;
    (void)to;
    return kAccessDenied;
  }
};

}  // namespace platform
