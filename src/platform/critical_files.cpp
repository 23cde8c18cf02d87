/*
 * Wraps another Files so that a read, write or flush failing with a critical extended error is put
 * to the operator through critical_error(): Retry repeats it and Abort throws ProgramAbort. Handle
 * forwards every call to the inner file and records each non-zero error as the last OS error. A
 * per-thread chain of RetryRewrite objects lets a failed write or flush rerun the caller's change
 * before it is repeated. A flag shared by all threads, set on Abort, stops every later prompt
 * until the run-state reset clears it.
 */
#include "platform/critical_files.h"

#include <atomic>

#include "platform/last_os_error.h"
#include "platform/run_state.h"

namespace platform {
namespace {

constexpr std::string_view kDrive = "C";

// Top of this thread's chain of RetryRewrite objects; each one keeps the one below it in previous_
// and restores it when it goes.
thread_local RetryRewrite* installed_rewrite = nullptr;
// Set while a rewrite runs, so that a Retry inside the rewrite does not start the rewrite again.
thread_local bool rewriting = false;
// Shared by all threads: once any thread's operator answers Abort, every thread returns its errors
// without prompting.
std::atomic<bool> abort_answered{false};

// Clears the Abort answer when the run state is reset, so that a new run prompts again.
[[maybe_unused]] const bool kResetRegistered = register_state_reset([] { abort_answered = false; });

int noted(int error) {
  if (error != 0) set_last_os_error(error);
  return error;
}

// Repeats an operation while it fails critically and the operator answers
// Retry (a write or flush only after the installed rewrite has written the
// change again); returns its last error (0 once it succeeds).
template <typename Operation>
int with_prompt(bool reading, Operation&& operation) {
  for (;;) {
    const int error = noted(operation());
    const std::optional<FailureKind> kind = critical_kind(error);
    // A non-critical error, or any error after an Abort answer, goes back to the caller as it is.
    if (!kind || abort_answered) return error;
    const DeviceFailure failure{*kind, error, kDrive, true, reading};
    switch (critical_error(failure)) {
      case Choice::kRetry:
        // A failed write or flush may have lost earlier bytes, so the change is written again
        // first; an error from the rewrite ends the loop and is returned instead.
        if (!reading)
          if (int e = rewrite_before_retry()) return e;
        continue;
      case Choice::kAbort:
        abort_answered = true;
        throw ProgramAbort{failure};
      case Choice::kIgnore:
        return error;
    }
  }
}

}  // namespace

RetryRewrite::RetryRewrite(std::function<int()> rewrite)
    : rewrite_(std::move(rewrite)), previous_(installed_rewrite) {
  installed_rewrite = this;
}

RetryRewrite::~RetryRewrite() { installed_rewrite = previous_; }

int rewrite_before_retry() {
  if (!installed_rewrite || rewriting) return 0;
  rewriting = true;
  // Clears rewriting even when the rewrite throws, for instance ProgramAbort from an Abort
  // answered inside it.
  struct Done {
    ~Done() { rewriting = false; }
  } done;
  return installed_rewrite->rewrite_();
}

bool disk_abort_answered() { return abort_answered; }

std::optional<FailureKind> critical_kind(int os_error) {
  switch (os_error) {
    case kWriteProtected:
      return FailureKind::kWriteProtected;
    case kNotReady:
      return FailureKind::kNotReady;
    case kWriteFault:
      return FailureKind::kWriteFault;
    case kReadFault:
    case kGeneralFailure:
      return FailureKind::kGeneralFailure;
    default:
      return std::nullopt;
  }
}

class CriticalFiles::Handle : public File {
 public:
  explicit Handle(std::unique_ptr<File> inner) : inner_(std::move(inner)) {}

  IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    IoResult result;
    // result holds the last attempt, whose error is the one with_prompt returns, so that return
    // value is not needed here.
    with_prompt(true, [&] {
      result = inner_->read_at(offset, buffer, count);
      return result.error;
    });
    return result;
  }
  IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    IoResult result;
    with_prompt(false, [&] {
      result = inner_->write_at(offset, buffer, count);
      return result.error;
    });
    return result;
  }
  int flush() override {
    return with_prompt(false, [&] { return inner_->flush(); });
  }
  uint64_t size(int& error) override {
    const uint64_t length = inner_->size(error);
    noted(error);
    return length;
  }
  int truncate(uint64_t length) override { return noted(inner_->truncate(length)); }
  const std::string& path() const override { return inner_->path(); }

 private:
  std::unique_ptr<File> inner_;
};

std::unique_ptr<File> CriticalFiles::open(const std::string& path, Access access, int& error) {
  std::unique_ptr<File> file = inner_.open(path, access, error);
  if (!file) {
    noted(error);
    return nullptr;
  }
  return std::make_unique<Handle>(std::move(file));
}

int CriticalFiles::remove(const std::string& path) { return noted(inner_.remove(path)); }

}  // namespace platform
