#include "platform/cached_files.h"

#include <algorithm>
#include <cstring>

namespace platform {

class CachedFiles::Handle : public File {
 public:
  // file 0: not cached, every call passes through.
  Handle(CachedFiles& owner, std::unique_ptr<File> inner, uint32_t file)
      : owner_(owner), inner_(std::move(inner)), file_(file) {}
  ~Handle() override {
    if (file_ == 0) return;
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    owner_.detach(inner_->path());
  }

  IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    if (file_ == 0 || count > kDirectLimit) return inner_->read_at(offset, buffer, count);
    return owner_.read(file_, *inner_, offset, buffer, count);
  }
  IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    IoResult r = inner_->write_at(offset, buffer, count);
    if (file_ != 0) owner_.written(file_, offset, buffer, count, r.error == 0);
    return r;
  }
  int flush() override { return inner_->flush(); }
  uint64_t size(int& error) override { return inner_->size(error); }
  int truncate(uint64_t length) override {
    const int error = inner_->truncate(length);
    if (file_ != 0) owner_.truncated(file_, length, error == 0);
    return error;
  }
  const std::string& path() const override { return inner_->path(); }

 private:
  CachedFiles& owner_;
  std::unique_ptr<File> inner_;
  uint32_t file_;
};

CachedFiles::CachedFiles(Files& inner, uint64_t budget_bytes)
    : inner_(inner), capacity_(static_cast<size_t>(budget_bytes / kBlockSize)) {}

CachedFiles::~CachedFiles() = default;

std::unique_ptr<File> CachedFiles::open(const std::string& path, Access access, int& error) {
  std::unique_ptr<File> file = inner_.open(path, access, error);
  if (!file) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t id = 0;
  switch (access) {
    case Access::kReadWriteDenyWrite:
    case Access::kReadWrite:
      if (capacity_ > 0) id = attach(path);
      break;
    case Access::kCreate:
    case Access::kCreateNew:
      forget_path(path);  // truncated or new: whatever was kept is gone
      break;
    case Access::kReadOnly:
      break;
  }
  return std::make_unique<Handle>(*this, std::move(file), id);
}

int CachedFiles::remove(const std::string& path) {
  const int error = inner_.remove(path);
  std::lock_guard<std::mutex> lock(mutex_);
  forget_path(path);
  return error;
}

CachedFiles::Stats CachedFiles::stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Stats s = stats_;
  s.bytes = lru_.size() * kBlockSize;
  return s;
}

uint32_t CachedFiles::attach(const std::string& path) {
  auto [it, added] = paths_.try_emplace(path, Path{next_id_});
  if (added) ++next_id_;
  ++it->second.handles;
  return it->second.id;
}

void CachedFiles::detach(const std::string& path) {
  auto it = paths_.find(path);
  if (it == paths_.end()) return;
  if (--it->second.handles > 0) return;
  forget_file(it->second.id);
  paths_.erase(it);
}

void CachedFiles::forget_path(const std::string& path) {
  auto it = paths_.find(path);
  if (it != paths_.end()) forget_file(it->second.id);
}

void CachedFiles::forget_file(uint32_t file, uint64_t from_index) {
  for (auto it = lru_.begin(); it != lru_.end();) {
    if ((it->key >> 44) == file && (it->key & ((uint64_t{1} << 44) - 1)) >= from_index) {
      if (&*it == recent_) recent_ = nullptr;
      index_.erase(it->key);
      it = lru_.erase(it);
    } else {
      ++it;
    }
  }
}

void CachedFiles::forget(uint64_t key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  if (&*it->second == recent_) recent_ = nullptr;
  lru_.erase(it->second);
  index_.erase(it);
}

CachedFiles::Block* CachedFiles::find(uint64_t key) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  if (it->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second);
  return &*it->second;
}

void CachedFiles::keep(uint64_t key, const uint8_t* bytes) {
  if (lru_.size() >= capacity_) {
    // Reuse the least recently used block's memory.
    auto last = std::prev(lru_.end());
    index_.erase(last->key);
    last->key = key;
    std::memcpy(last->bytes.data(), bytes, kBlockSize);
    lru_.splice(lru_.begin(), lru_, last);
    index_[key] = lru_.begin();
    recent_ = &lru_.front();
    return;
  }
  lru_.push_front(Block{key, std::vector<uint8_t>(bytes, bytes + kBlockSize)});
  index_[key] = lru_.begin();
  recent_ = &lru_.front();
}

IoResult CachedFiles::read(uint32_t file, File& inner, uint64_t offset, void* buffer, size_t count) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  while (done < count) {
    const uint64_t at = offset + done;
    const uint64_t index = at / kBlockSize;
    const size_t within = static_cast<size_t>(at % kBlockSize);
    const size_t want = std::min(count - done, kBlockSize - within);
    const uint64_t key = block_key(file, index);
    Block* b = recent_ && recent_->key == key ? recent_ : find(key);
    if (b) {
      recent_ = b;
      ++stats_.hits;
      std::memcpy(out + done, b->bytes.data() + within, want);
      done += want;
      continue;
    }
    ++stats_.misses;
    uint8_t block[kBlockSize];
    IoResult r = inner.read_at(index * kBlockSize, block, kBlockSize);
    if (r.error) return {r.error, done};  // nothing kept: the caller sees the refusal
    if (r.bytes == kBlockSize) keep(key, block);
    // A block cut short is the end of the file: the read is short there.
    const size_t got = r.bytes > within ? std::min(want, r.bytes - within) : 0;
    std::memcpy(out + done, block + within, got);
    done += got;
    if (got < want) break;
  }
  return {0, done};
}

void CachedFiles::written(uint32_t file, uint64_t offset, const void* buffer, size_t count, bool ok) {
  if (count == 0) return;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t last = (offset + count - 1) / kBlockSize;
  for (uint64_t index = offset / kBlockSize; index <= last; ++index) {
    const uint64_t key = block_key(file, index);
    if (!ok) {
      forget(key);
      continue;
    }
    auto it = index_.find(key);
    if (it == index_.end()) continue;
    const uint64_t start = std::max(offset, index * kBlockSize);
    const uint64_t end = std::min(offset + count, (index + 1) * kBlockSize);
    std::memcpy(it->second->bytes.data() + (start - index * kBlockSize), in + (start - offset),
                static_cast<size_t>(end - start));
  }
}

void CachedFiles::truncated(uint32_t file, uint64_t length, bool ok) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The block holding the new end is cut short (or, after a failure, unknown).
  forget_file(file, ok ? length / kBlockSize : 0);
}

}  // namespace platform
