#include "platform/posix/printer_device.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/posix/posix_files.h"
#include "platform/services.h"

extern char** environ;

namespace platform {
namespace {

DeviceFailure not_ready(int os_error) { return {FailureKind::kNotReady, os_error, "PRN"}; }

}  // namespace

DeviceFailure printer_open_failure(int error, bool device) {
  // A file that cannot be created or written where it lies (a read-only
  // directory or disk) is the disk's refusal, not a printer's.
  if (!device && (error == EROFS || error == EACCES || error == EPERM))
    return {FailureKind::kWriteProtected, os_error_from_errno(error), "PRN"};
  return not_ready(os_error_from_errno(error));
}

namespace {

// A file or a device, opened for appending on the first write.
class FilePrinter : public Printer {
 public:
  // own_file: the default file in the data directory, which the program
  // creates itself and so must be a plain file, never reached through a link.
  FilePrinter(std::string path, bool own_file) : path_(std::move(path)), own_file_(own_file) {}
  ~FilePrinter() override { close_target(); }

  WriteResult write(std::string_view bytes) override {
    if (fd_ < 0) {
      if (auto failure = open_target()) return {0, failure};
    }
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        const DeviceFailure failure = write_failure(n < 0 ? errno : EIO);
        close_target();
        return {done, failure};
      }
    }
    return {done, std::nullopt};
  }

  std::optional<DeviceFailure> finish() override {
    close_target();
    return std::nullopt;
  }

 private:
  std::optional<DeviceFailure> open_target() {
    int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;
    // The default file: a link in its place is refused (ELOOP), and a FIFO
    // must not block the open before it is refused below.
    if (own_file_) flags |= O_NOFOLLOW | O_NONBLOCK;
    const int fd = ::open(path_.c_str(), flags, 0666);
    if (fd < 0) {
      const int error = errno;
      if (error == ELOOP && own_file_) return not_ready(kAccessDenied);
      struct stat st {};
      return printer_open_failure(error, ::stat(path_.c_str(), &st) == 0 && S_ISCHR(st.st_mode));
    }
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    if (own_file_ && (!known || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, O_WRONLY | O_APPEND) != 0)) {
      ::close(fd);
      return not_ready(kAccessDenied);
    }
    device_ = known && S_ISCHR(st.st_mode);
    fd_ = fd;
    // A terminal line would turn each line feed into CR LF: print raw.
    if (isatty(fd_) && tcgetattr(fd_, &saved_) == 0) {
      termios raw = saved_;
      raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      restore_ = tcsetattr(fd_, TCSADRAIN, &raw) == 0;
    }
    return std::nullopt;
  }

  DeviceFailure write_failure(int error) const {
    if (device_) {
      if (error == ENOSPC) return {FailureKind::kOutOfPaper, kWriteFault, "PRN"};
      if (error == EIO || error == ENODEV || error == ENXIO || error == EBUSY || error == EAGAIN)
        return not_ready(kNotReady);
      return {FailureKind::kGeneralFailure, os_error_from_errno(error), "PRN"};
    }
    const int os_error = os_error_from_errno(error);
    if (os_error == kDiskFull) return {FailureKind::kWriteFault, kDiskFull, "PRN"};
    return {FailureKind::kGeneralFailure, os_error, "PRN"};
  }

  void close_target() {
    if (fd_ < 0) return;
    if (restore_) tcsetattr(fd_, TCSADRAIN, &saved_);
    restore_ = false;
    ::close(fd_);
    fd_ = -1;
  }

  std::string path_;
  bool own_file_;
  int fd_ = -1;
  bool device_ = false;
  bool restore_ = false;
  termios saved_{};
};

// Ignores SIGPIPE for its lifetime, so that writing to a command that has
// gone gives EPIPE instead of ending the program.
class SigpipeIgnored {
 public:
  SigpipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~SigpipeIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// A command started through /bin/sh -c for each report, fed on its
// standard input.
class CommandPrinter : public Printer {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
  ~CommandPrinter() override { stop(); }

  WriteResult write(std::string_view bytes) override {
    if (pid_ < 0) {
      if (auto failure = start()) return {0, failure};
    }
    SigpipeIgnored guard;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        const int error = n < 0 ? errno : EIO;
        stop();
        return {done, not_ready(error == EPIPE ? kWriteFault : os_error_from_errno(error))};
      }
    }
    return {done, std::nullopt};
  }

  std::optional<DeviceFailure> finish() override {
    if (pid_ < 0) return std::nullopt;
    ::close(fd_);
    fd_ = -1;
    const int status = wait_for_command();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    return DeviceFailure{FailureKind::kGeneralFailure, kGeneralFailure, "PRN"};
  }

 private:
  std::optional<DeviceFailure> start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return not_ready(os_error_from_errno(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    char sh[] = "/bin/sh";
    char dash_c[] = "-c";
    char* argv[] = {sh, dash_c, command_.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, sh, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (error != 0) {
      ::close(fds[1]);
      return not_ready(os_error_from_errno(error));
    }
    pid_ = pid;
    fd_ = fds[1];
    return std::nullopt;
  }

  // Closes the input and reaps the command; one that is still running after
  // its input broke is stopped first, so that a retry never waits on it.
  void stop() {
    if (pid_ < 0) return;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) {
      kill(pid_, SIGTERM);
      wait_for_command();
    }
    pid_ = -1;
  }

  int wait_for_command() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

  std::string command_;
  pid_t pid_ = -1;
  int fd_ = -1;
};

// A directory that gets one new file per report: NAME-YYYY-MM-DD-HHMM.txt,
// named by the report and the time its first byte is written, with -2, -3
// ... before ".txt" when that name is taken. A file is created only where
// no file or link of its name exists (O_EXCL), so no report ever overwrites
// or appends to another; the report's later writes (a retry after a
// failure included) go to the file it created, as a plain file of the
// program's own (FilePrinter with own_file).
class DirectoryPrinter : public Printer {
 public:
  explicit DirectoryPrinter(std::string directory) : directory_(std::move(directory)) {}

  WriteResult write(std::string_view bytes) override {
    if (!file_) {
      std::string path;
      if (auto failure = create_file(path)) return {0, failure};
      file_ = std::make_unique<FilePrinter>(path, true);
    }
    return file_->write(bytes);
  }

  std::optional<DeviceFailure> finish() override {
    if (file_) file_->finish();
    file_.reset();
    name_ = kUnnamed;
    return std::nullopt;
  }

  void name_report(std::string_view name) override {
    name_.clear();
    for (char c : name) {
      const bool plain =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      name_ += plain ? c : '_';
    }
    if (name_.empty()) name_ = kUnnamed;
  }

 private:
  static constexpr const char* kUnnamed = "REPORT";
  static constexpr int kMostSuffixes = 9999;

  // The time from the installed clock (a fixed one in tests), else the
  // system's local time.
  static DateTime now() {
    if (Clock* clock = services().clock) return clock->now();
    const time_t t = ::time(nullptr);
    struct tm local {};
    localtime_r(&t, &local);
    return {
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
  }

  std::optional<DeviceFailure> create_file(std::string& path) const {
    const DateTime t = now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02d-%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
    const std::string stem = directory_ + name_ + stamp;
    for (int n = 1; n <= kMostSuffixes; ++n) {
      path = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".txt";
      int fd;
      do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
      } while (fd < 0 && errno == EINTR);
      if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
      }
      if (errno != EEXIST) return printer_open_failure(errno, false);
    }
    return not_ready(kAccessDenied);
  }

  std::string directory_;  // ends in '/'
  std::string name_ = kUnnamed;
  std::unique_ptr<FilePrinter> file_;
};

}  // namespace

std::unique_ptr<Printer> make_printer(const std::string& target, const std::string& data_dir) {
  if (target.empty()) {
    std::string dir = data_dir.empty() ? std::string(".") : data_dir;
    if (dir.back() != '/') dir += '/';
    return std::make_unique<FilePrinter>(dir + kDefaultPrinterFile, true);
  }
  if (target[0] == '|') return std::make_unique<CommandPrinter>(target.substr(1));
  if (target.back() == '/') return std::make_unique<DirectoryPrinter>(target);
  // A target the operator names may be a link or a device: it is followed.
  return std::make_unique<FilePrinter>(target, false);
}

}  // namespace platform
