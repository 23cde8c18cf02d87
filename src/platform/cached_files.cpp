#include "platform/cached_files.h"

#include <algorithm>
#include <cstring>

namespace platform {

class CachedFiles::Handle : public File {
 public:
  // file null: not cached, every call passes through.
  Handle(CachedFiles& owner, std::unique_ptr<File> inner, FileBlocks* file)
      : owner_(owner), inner_(std::move(inner)), file_(file) {}
  ~Handle() override {
    if (!file_) return;
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    owner_.detach(inner_->path());
  }

  IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    if (!file_ || count > kDirectLimit) return inner_->read_at(offset, buffer, count);
    return owner_.read(*file_, *inner_, offset, buffer, count);
  }
  IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    IoResult r = inner_->write_at(offset, buffer, count);
    if (file_) owner_.written(*file_, offset, buffer, count, r.error == 0);
    return r;
  }
  int flush() override { return inner_->flush(); }
  uint64_t size(int& error) override { return inner_->size(error); }
  int truncate(uint64_t length) override {
    const int error = inner_->truncate(length);
    if (file_) owner_.truncated(*file_, length, error == 0);
    return error;
  }
  const std::string& path() const override { return inner_->path(); }

 private:
  CachedFiles& owner_;
  std::unique_ptr<File> inner_;
  FileBlocks* file_;
};

CachedFiles::CachedFiles(Files& inner, uint64_t budget_bytes)
    : inner_(inner), capacity_(static_cast<size_t>(budget_bytes / kBlockSize)) {}

CachedFiles::~CachedFiles() = default;

std::unique_ptr<File> CachedFiles::open(const std::string& path, Access access, int& error) {
  std::unique_ptr<File> file = inner_.open(path, access, error);
  if (!file) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  FileBlocks* blocks = nullptr;
  switch (access) {
    case Access::kReadWriteDenyWrite:
    case Access::kReadWrite:
      if (capacity_ > 0) blocks = attach(path);
      break;
    case Access::kCreate:
    case Access::kCreateNew:
      forget_path(path);  // truncated or new: whatever was kept is gone
      break;
    case Access::kReadOnly:
      break;
  }
  return std::make_unique<Handle>(*this, std::move(file), blocks);
}

int CachedFiles::remove(const std::string& path) {
  const int error = inner_.remove(path);
  std::lock_guard<std::mutex> lock(mutex_);
  forget_path(path);
  return error;
}

int CachedFiles::rename(const std::string& from, const std::string& to) {
  const int error = inner_.rename(from, to);
  std::lock_guard<std::mutex> lock(mutex_);
  forget_path(from);
  forget_path(to);
  return error;
}

CachedFiles::Stats CachedFiles::stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Stats s = stats_;
  s.bytes = kept_ * kBlockSize;
  return s;
}

CachedFiles::FileBlocks* CachedFiles::attach(const std::string& path) {
  std::unique_ptr<FileBlocks>& file = paths_[path];
  if (!file) file = std::make_unique<FileBlocks>();
  ++file->handles;
  return file.get();
}

void CachedFiles::detach(const std::string& path) {
  auto it = paths_.find(path);
  if (it == paths_.end()) return;
  if (--it->second->handles > 0) return;
  forget_blocks(*it->second);
  paths_.erase(it);
}

void CachedFiles::forget_path(const std::string& path) {
  auto it = paths_.find(path);
  if (it != paths_.end()) forget_blocks(*it->second);
}

void CachedFiles::forget_blocks(FileBlocks& file, uint64_t from_index) {
  for (uint64_t index = from_index; index < file.slots.size(); ++index) forget(file, index);
  if (from_index < file.slots.size()) file.slots.resize(from_index);
}

void CachedFiles::forget(FileBlocks& file, uint64_t index) {
  if (index >= file.slots.size() || file.slots[index] == kNoSlot) return;
  const uint32_t slot = file.slots[index];
  file.slots[index] = kNoSlot;
  slots_[slot] = Slot{};
  free_.push_back(slot);
  --kept_;
}

// A slot for a new block: a free one, a new one while the budget allows, or
// the first one the clock hand finds unused since it last passed.
uint32_t CachedFiles::take_slot() {
  if (!free_.empty()) {
    const uint32_t slot = free_.back();
    free_.pop_back();
    return slot;
  }
  if (slots_.size() < capacity_) {
    if (slots_.size() % kArenaBlocks == 0) arenas_.emplace_back();
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
  }
  for (;;) {
    if (hand_ >= slots_.size()) hand_ = 0;
    Slot& s = slots_[hand_];
    const uint32_t slot = static_cast<uint32_t>(hand_++);
    if (s.used) {
      s.used = false;
      continue;
    }
    forget(*s.owner, s.index);  // every slot is in use here: none is free
    free_.pop_back();
    return slot;
  }
}

void CachedFiles::keep(FileBlocks& file, uint64_t index, const uint8_t* block) {
  const uint32_t slot = take_slot();
  if (index >= file.slots.size()) file.slots.resize(index + 1, kNoSlot);
  file.slots[index] = slot;
  slots_[slot] = Slot{&file, index, true};
  ++kept_;
  std::memcpy(bytes(slot), block, kBlockSize);
}

// How many blocks after `index` (at most kReadAhead) are not kept.
size_t CachedFiles::not_kept_after(const FileBlocks& file, uint64_t index) const {
  size_t n = 0;
  while (n < kReadAhead && (index + n + 1 >= file.slots.size() || file.slots[index + n + 1] == kNoSlot)) ++n;
  return n;
}

IoResult CachedFiles::read(FileBlocks& file, File& inner, uint64_t offset, void* buffer, size_t count) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  while (done < count) {
    const uint64_t at = offset + done;
    const uint64_t index = at / kBlockSize;
    const size_t within = static_cast<size_t>(at % kBlockSize);
    const size_t want = std::min(count - done, kBlockSize - within);
    if (const uint8_t* kept = find(file, index)) {
      ++stats_.hits;
      std::memcpy(out + done, kept + within, want);
      done += want;
      continue;
    }
    ++stats_.misses;
    // A miss right after the previous miss of this file is a pass in file
    // order: the blocks after it are read in the same call.
    const size_t ahead = index == file.last_miss + 1 ? not_kept_after(file, index) : 0;
    file.last_miss = index + ahead;
    uint8_t block[kBlockSize * (1 + kReadAhead)];
    IoResult r = inner.read_at(index * kBlockSize, block, kBlockSize * (1 + ahead));
    // A refusal is the block's own, not one of those read ahead of need.
    if (r.error && ahead > 0) r = inner.read_at(index * kBlockSize, block, kBlockSize);
    if (r.error) return {r.error, done};  // nothing kept: the caller sees the refusal
    // Blocks cut short are the end of the file, and the read is short there.
    for (size_t b = 0; b <= ahead && r.bytes >= (b + 1) * kBlockSize; ++b)
      keep(file, index + b, block + b * kBlockSize);
    const size_t got = r.bytes > within ? std::min(want, r.bytes - within) : 0;
    std::memcpy(out + done, block + within, got);
    done += got;
    if (got < want) break;
  }
  return {0, done};
}

void CachedFiles::written(FileBlocks& file, uint64_t offset, const void* buffer, size_t count, bool ok) {
  if (count == 0) return;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t last = (offset + count - 1) / kBlockSize;
  for (uint64_t index = offset / kBlockSize; index <= last; ++index) {
    if (!ok) {
      forget(file, index);
      continue;
    }
    uint8_t* kept = find(file, index);
    if (!kept) continue;
    const uint64_t start = std::max(offset, index * kBlockSize);
    const uint64_t end = std::min(offset + count, (index + 1) * kBlockSize);
    std::memcpy(kept + (start - index * kBlockSize), in + (start - offset), static_cast<size_t>(end - start));
  }
}

void CachedFiles::truncated(FileBlocks& file, uint64_t length, bool ok) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The block holding the new end is cut short (or, after a failure, unknown).
  forget_blocks(file, ok ? length / kBlockSize : 0);
}

}  // namespace platform
