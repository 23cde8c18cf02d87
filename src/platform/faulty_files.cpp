/*
 * Wraps another Files to inject failures for tests: chosen reads, writes or flushes fail with
 * given errors, writes fail with kDiskFull once a byte budget would be exceeded, and opens can be
 * refused. Each Handle asks its owner's next() before passing a call through, so all handles share
 * one set of counters, faults and budgets under the owner's mutex.
 */
#include "platform/faulty_files.h"

namespace platform {

class FaultyFiles::Handle : public File {
 public:
  Handle(FaultyFiles& owner, std::unique_ptr<File> inner) : owner_(owner), inner_(std::move(inner)) {}

  IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    if (int e = owner_.next(Op::kRead, path(), count)) return {e, 0};
    return inner_->read_at(offset, buffer, count);
  }
  IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    if (int e = owner_.next(Op::kWrite, path(), count)) return {e, 0};
    return inner_->write_at(offset, buffer, count);
  }
  int flush() override {
    if (int e = owner_.next(Op::kFlush, path(), 0)) {
      // Only an injected flush failure calls forget_ with the path; a failure returned by the
      // inner flush does not.
      if (owner_.forget_) owner_.forget_(path());
      return e;
    }
    return inner_->flush();
  }
  uint64_t size(int& error) override { return inner_->size(error); }
  int truncate(uint64_t length) override { return inner_->truncate(length); }
  const std::string& path() const override { return inner_->path(); }

 private:
  FaultyFiles& owner_;
  std::unique_ptr<File> inner_;
};

namespace {
bool matches(const std::string& path, const std::string& part) {
  return path.find(part) != std::string::npos;
}
}  // namespace

void FaultyFiles::fail(Op op, int nth, int error, std::string path_part, bool persistent) {
  // nth counts from 1: nth = 3 stores 2, so two matching operations pass and the third fails.
  faults_.push_back(Fault{op, nth - 1, error, std::move(path_part), persistent});
}

void FaultyFiles::disk_full_after(uint64_t bytes, std::string path_part) {
  budgets_.push_back(Budget{bytes, std::move(path_part)});
}

void FaultyFiles::refuse_open(std::string path_part, int error) {
  refusals_.push_back(Refusal{std::move(path_part), error});
}

void FaultyFiles::clear() {
  faults_.clear();
  refusals_.clear();
  budgets_.clear();
}

int FaultyFiles::next(Op op, const std::string& path, size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++counts_[static_cast<int>(op)];
  int error = 0;
  for (Fault& f : faults_) {
    if (f.op != op || f.spent || !matches(path, f.path_part)) continue;
    if (f.remaining > 0) {
      --f.remaining;
      continue;
    }
    // A one-shot fault is spent once it fires, while a persistent one fires on every later match.
    // When several faults fire together, the first listed gives the error, but each of them is
    // still spent.
    if (!f.persistent) f.spent = true;
    if (!error) error = f.error;
  }
  // Budgets apply only to writes that no fault has already failed.
  if (error || op != Op::kWrite) return error;
  // A write larger than any matching budget fails whole and takes nothing; otherwise its size
  // comes off every matching budget. With a budget of 100, writes of 60 then 50: the first leaves
  // 40, the second fails with kDiskFull.
  for (const Budget& b : budgets_)
    if (matches(path, b.path_part) && bytes > b.bytes) return kDiskFull;
  for (Budget& b : budgets_)
    if (matches(path, b.path_part)) b.bytes -= bytes;
  return 0;
}

std::unique_ptr<File> FaultyFiles::open(const std::string& path, Access access, int& error) {
  // Refusals are checked before the inner open and are never spent, so they refuse every matching
  // open.
  for (const Refusal& r : refusals_)
    if (matches(path, r.path_part)) {
      error = r.error;
      return nullptr;
    }
  std::unique_ptr<File> inner = inner_.open(path, access, error);
  if (!inner) return nullptr;
  return std::make_unique<Handle>(*this, std::move(inner));
}

}  // namespace platform
