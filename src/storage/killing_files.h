#pragma once
// Test support: file services over MemoryFiles that end the program (throw
// Killed) at their n-th write, flush, truncate or remove counted from arm(),
// so that a test can cut a run off at every disk operation in turn and look
// at what the disk holds afterwards.

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/forwarding_files.h"
#include "platform/memory_files.h"
#include "storage/journal.h"

namespace storage::engine_test {

// A journal: the file beside a data file that takes its changes first.
inline bool is_journal(const std::string& path) {
  return path.size() >= 6 && path.compare(path.size() - 6, 6, ".DIRTY") == 0;
}

struct Killed {};

// File services over MemoryFiles that end the program at their n-th write,
// flush or truncate (counted from arm()): that operation does not happen,
// or, for a torn write of a journal record, only its first half does.
class KillingFiles : public platform::ForwardingFiles {
 public:
  explicit KillingFiles(platform::MemoryFiles& inner) : ForwardingFiles(inner) {}
  void arm(int kill_at, bool torn) {
    kill_at_ = kill_at;
    torn_ = torn;
    count_ = 0;
  }
  int count() const { return count_; }
  bool journal_flushed = false;  // a flush of journal records went through since last cleared

  std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                       int& error) override {
    auto f = inner_files().open(path, access, error);
    return f ? std::make_unique<Handle>(*this, std::move(f)) : nullptr;
  }
  int remove(const std::string& path) override {
    step();
    return inner_files().remove(path);
  }

 private:
  class Handle : public platform::ForwardingFile {
   public:
    Handle(KillingFiles& owner, std::unique_ptr<platform::File> inner)
        : ForwardingFile(std::move(inner)), owner_(owner) {}
    platform::IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
      if (owner_.dies()) {
        if (owner_.torn_ && is_journal(path()) && offset >= kJournalHeaderLength)
          inner().write_at(offset, buffer, count / 2);
        throw Killed{};
      }
      return inner().write_at(offset, buffer, count);
    }
    int flush() override {
      if (owner_.dies()) throw Killed{};
      const int error = inner().flush();
      int e = 0;
      if (is_journal(path()) && inner().size(e) > kJournalHeaderLength) owner_.journal_flushed = true;
      return error;
    }
    int truncate(uint64_t length) override {
      if (owner_.dies()) throw Killed{};
      return inner().truncate(length);
    }

   private:
    KillingFiles& owner_;
  };
  void step() {
    if (dies()) throw Killed{};
  }
  bool dies() { return ++count_ == kill_at_; }

  int kill_at_ = 0;
  bool torn_ = false;
  int count_ = 0;
};

}  // namespace storage::engine_test
