#pragma once
// File services on a POSIX system. Bare names live in one data directory.
//
// Sharing: kReadWriteDenyWrite takes an exclusive advisory lock on the whole
// file (an open-file-description lock, so two handles conflict even within one
// process) and fails with kSharingViolation while another handle holds it;
// the caller then opens the file kReadOnly. kCreate takes the same lock for
// the moment it truncates, so one program cannot empty a file another holds.
// kReadWrite and kReadOnly take no lock.

#include <string>

#include "platform/files.h"

namespace platform {

class PosixFiles : public Files {
 public:
  // directory: where bare names live; a relative directory is taken from the
  // current working directory at construction.
  explicit PosixFiles(std::string directory);

  std::unique_ptr<File> open(const std::string& path, Access access, int& error) override;
  int remove(const std::string& path) override;
  bool exists(const std::string& path) override;
  std::string full_path(const std::string& name) override;
  int sync_directory(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;

 private:
  std::string directory_;
};

// The extended error number for an errno value (0 for 0).
int os_error_from_errno(int error_number);
// Makes the directory `path` (one level: its parent must exist); 0 when it
// is made or is a directory already, else the extended error number (a
// missing parent is kPathNotFound).
int make_directory(const std::string& path);

// True when standard input is a terminal, where a person can answer.
bool standard_input_is_terminal();

}  // namespace platform
