#pragma once
// File services that fail on request, wrapped around other file services
// (usually MemoryFiles), for testing how the program meets a failing disk.
//
//   FaultyFiles faulty(memory);
//   faulty.fail(FaultyFiles::Op::kWrite, 3, kWriteFault, "INVENTRY.DAT");
//   // the third write to a path containing "INVENTRY.DAT" from now on fails
//
// Operations are counted per fault from the moment it is set. A failing read
// or write transfers nothing. The wrapper must outlive the files it opens.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

class FaultyFiles : public Files {
 public:
  enum class Op { kRead, kWrite, kFlush };

  explicit FaultyFiles(Files& inner) : inner_(inner) {}

  // The nth (1-based) op on a path containing path_part fails with error;
  // when persistent, every later one fails too.
  void fail(Op op, int nth, int error, std::string path_part = "", bool persistent = false);
  // Once `bytes` more bytes have been written to paths containing path_part,
  // writes fail with kDiskFull; the write that would pass the limit writes
  // nothing.
  void disk_full_after(uint64_t bytes, std::string path_part = "");
  // Opens of paths containing path_part fail with error.
  void refuse_open(std::string path_part, int error);
  // Called with the path of every flush that fails here, so that the files
  // beneath can forget what the flush did not write, as Linux does (for
  // MemoryFiles: its lose_unflushed()).
  void on_failed_flush(std::function<void(const std::string& path)> forget) { forget_ = std::move(forget); }
  // Removes every fault.
  void clear();

  // Ops of each kind made through this wrapper so far.
  int count(Op op) const { return counts_[static_cast<int>(op)]; }

  std::unique_ptr<File> open(const std::string& path, Access access, int& error) override;
  int remove(const std::string& path) override { return inner_.remove(path); }
  bool exists(const std::string& path) override { return inner_.exists(path); }
  std::string full_path(const std::string& name) override { return inner_.full_path(name); }
  int sync_directory(const std::string& path) override { return inner_.sync_directory(path); }
  int rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }

 private:
  class Handle;
  struct Fault {
    Op op;
    int remaining;  // matching ops still to pass before the failing one
    int error;
    std::string path_part;
    bool persistent;
    bool spent = false;
  };
  // The error the next op of this kind on path fails with, or 0.
  int next(Op op, const std::string& path, size_t bytes);

  Files& inner_;
  std::mutex mutex_;  // the record engine flushes several files at once
  std::vector<Fault> faults_;
  struct Refusal {
    std::string path_part;
    int error;
  };
  std::vector<Refusal> refusals_;
  struct Budget {
    uint64_t bytes;
    std::string path_part;
  };
  std::vector<Budget> budgets_;
  int counts_[3] = {0, 0, 0};
  std::function<void(const std::string&)> forget_;
};

}  // namespace platform
