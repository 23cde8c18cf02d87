#include "platform/posix/posix_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace platform {

// errno -> extended error number. Anything not listed is a general failure.
//   ENOENT                       2  file not found
//   ENOTDIR, ENAMETOOLONG, ELOOP 3  path not found
//   EMFILE, ENFILE               4  too many open files
//   EACCES, EPERM, EISDIR        5  access denied
//   EBADF                        6  invalid handle
//   ENOMEM                       8  insufficient memory
//   EROFS                       19  write-protected
//   ENXIO, ENODEV               21  not ready
//   EIO                         31  general failure
//   EAGAIN, EWOULDBLOCK, EBUSY,
//   ETXTBSY                     32  sharing violation (a lock held elsewhere)
//   ENOSPC, EDQUOT, EFBIG       39  disk full
int os_error_from_errno(int e) {
  switch (e) {
    case 0:
      return kOk;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kInsufficientMemory;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
      return kNotReady;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EBUSY:
    case ETXTBSY:
      return kSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
    default:
      return kGeneralFailure;
  }
}

namespace {

// Takes or drops the whole-file write lock of this open file description.
// Returns 0 or an extended error number; a lock held elsewhere is
// kSharingViolation whichever errno the kernel chose.
int set_lock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  int e = errno;
  return (e == EACCES || e == EAGAIN) ? kSharingViolation : os_error_from_errno(e);
}

bool offset_fits(uint64_t offset, size_t count) { return offset <= static_cast<uint64_t>(INT64_MAX) - count; }

class PosixFile : public File {
 public:
  PosixFile(std::string path, int fd, bool writable) : path_(std::move(path)), fd_(fd), writable_(writable) {}
  ~PosixFile() override { ::close(fd_); }  // also drops the lock

  IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    if (!offset_fits(offset, count)) return {kAccessDenied, 0};
    size_t done = 0;
    while (done < count) {
      ssize_t n =
          ::pread(fd_, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return {os_error_from_errno(errno), done};
      }
      if (n == 0) break;  // end of file: a short read
      done += static_cast<size_t>(n);
    }
    return {0, done};
  }

  IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    if (!writable_) return {kAccessDenied, 0};
    if (!offset_fits(offset, count)) return {kDiskFull, 0};
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done,
                           static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return {os_error_from_errno(errno), done};
      }
      if (n == 0) return {kDiskFull, done};
      done += static_cast<size_t>(n);
    }
    return {0, done};
  }

  int flush() override {
    while (::fdatasync(fd_) != 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL || errno == EROFS) return 0;  // a file that cannot be synced (a device, a pipe)
      return os_error_from_errno(errno);
    }
    return 0;
  }

  uint64_t size(int& error) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
      error = os_error_from_errno(errno);
      return 0;
    }
    error = 0;
    return static_cast<uint64_t>(st.st_size);
  }

  int truncate(uint64_t length) override {
    if (!writable_) return kAccessDenied;
    if (length > static_cast<uint64_t>(INT64_MAX)) return kDiskFull;
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 ? 0 : os_error_from_errno(errno);
  }

  const std::string& path() const override { return path_; }

 private:
  std::string path_;
  int fd_;
  bool writable_;
};

// ENOENT covers a missing directory too; a missing directory is "path not found".
int open_error(const std::string& path, int e) {
  if (e == ENOENT) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat st {};
      if (::stat(path.substr(0, slash).c_str(), &st) != 0) return kPathNotFound;
    }
  }
  return os_error_from_errno(e);
}

}  // namespace

PosixFiles::PosixFiles(std::string directory) : directory_(std::move(directory)) {
  if (directory_.empty() || directory_[0] != '/') {
    std::vector<char> cwd(PATH_MAX);
    std::string base = ::getcwd(cwd.data(), cwd.size()) ? cwd.data() : ".";
    directory_ = directory_.empty() || directory_ == "." ? base : base + "/" + directory_;
  }
  while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

std::unique_ptr<File> PosixFiles::open(const std::string& path, Access access, int& error) {
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::kReadOnly:
      flags |= O_RDONLY;
      break;
    case Access::kReadWriteDenyWrite:
      flags |= O_RDWR;
      break;
    case Access::kReadWrite:
      flags |= O_RDWR | O_NOFOLLOW;
      break;
    case Access::kCreate:
      flags |= O_RDWR | O_CREAT | O_NOFOLLOW;  // truncated below, once the lock shows nobody holds it
      break;
    case Access::kCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // O_NOFOLLOW refuses a link with ELOOP, O_EXCL anything there with
    // EEXIST: either way the program may not write that name.
    const bool refused = (errno == ELOOP && (flags & O_NOFOLLOW)) || errno == EEXIST;
    error = refused ? kAccessDenied : open_error(path, errno);
    return nullptr;
  }
  error = 0;
  if (access == Access::kReadWriteDenyWrite || access == Access::kCreate) {
    error = set_lock(fd, F_WRLCK);
    if (!error && access == Access::kCreate) {
      if (::ftruncate(fd, 0) != 0) error = os_error_from_errno(errno);
      set_lock(fd, F_UNLCK);
    }
    if (error) {
      ::close(fd);
      return nullptr;
    }
  }
  // A file opened for writing is one of the program's data, key or journal
  // files, read and written a few hundred bytes at a time all over: the
  // kernel's read-ahead only fills the page cache with large folios, and a
  // small write into a large folio costs several times a write into a page
  // (a 512-byte write measured 16 us against 4 us here). Only advice.
  if (access != Access::kReadOnly) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  return std::make_unique<PosixFile>(path, fd, access != Access::kReadOnly);
}

int PosixFiles::remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : os_error_from_errno(errno);
}

bool PosixFiles::exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

int PosixFiles::sync_directory(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? directory_ : slash == 0 ? "/" : path.substr(0, slash);
  int fd;
  do {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return open_error(dir, errno);
  int error = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EROFS) error = os_error_from_errno(errno);
    break;
  }
  ::close(fd);
  return error;
}

int PosixFiles::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : os_error_from_errno(errno);
}

std::string PosixFiles::full_path(const std::string& name) {
  return directory_ == "/" ? "/" + name : directory_ + "/" + name;
}

int make_directory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  const int e = errno;
  struct stat st {};
  if (e == EEXIST) return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : kAccessDenied;
  return e == ENOENT ? kPathNotFound : os_error_from_errno(e);
}

bool standard_input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

}  // namespace platform
