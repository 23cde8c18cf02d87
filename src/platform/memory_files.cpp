/*
 * Keeps each file as a shared Node holding the bytes reads see and a separate disk image. Handles
 * write into data and mark the 4096-byte blocks they touch as dirty, and a flush copies only those
 * blocks to the disk image. open applies the create and deny-write rules against the path map;
 * rename moves the Node itself, so handles already open follow it. durable_bytes, lose_unflushed
 * and crash let tests look at or throw away what was never flushed.
 */
#include "platform/memory_files.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
constexpr uint64_t kBlock = 4096;
}  // namespace

void MemoryFiles::Node::write(uint64_t offset, size_t count) {
  length_dirty = true;
  // Marks every block the range touches: offset 4090 with count 10 covers bytes 4090 to 4099, so
  // blocks 0 and 1. A zero count marks no block but still marks the length dirty.
  for (uint64_t b = offset / kBlock; count && b <= (offset + count - 1) / kBlock; ++b) dirty.insert(b);
}

void MemoryFiles::Node::flush() {
  // Resizing the disk image first lets a truncation reach it even when no block is dirty; dirty
  // blocks past the new end are skipped below.
  if (length_dirty) disk.resize(data.size());
  for (uint64_t b : dirty) {
    const uint64_t from = b * kBlock;
    if (from >= data.size()) continue;
    // The last block may be partial: with 5000 bytes of data, block 1 copies bytes 4096 to 4999.
    const uint64_t to = std::min<uint64_t>(data.size(), from + kBlock);
    if (disk.size() < to) disk.resize(to);
    std::copy(data.begin() + static_cast<long>(from), data.begin() + static_cast<long>(to),
              disk.begin() + static_cast<long>(from));
  }
  dirty.clear();
  length_dirty = false;
}

class MemoryFiles::Handle : public File {
 public:
  Handle(std::string path, std::shared_ptr<Node> node, bool writable, bool deny_write)
      : path_(std::move(path)), node_(std::move(node)), writable_(writable), deny_write_(deny_write) {}
  ~Handle() override {
    // Releases the deny-write hold, so a later kReadWriteDenyWrite open of the file can succeed.
    if (deny_write_) node_->held_deny_write = false;
  }

  IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    const auto& d = node_->data;
    if (offset >= d.size()) return {0, 0};
    size_t n = std::min<uint64_t>(count, d.size() - offset);
    std::memcpy(buffer, d.data() + offset, n);
    return {0, n};
  }
  IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    if (!writable_) return {kAccessDenied, 0};
    auto& d = node_->data;
    // Writing past the end grows the file, and any gap before the offset is filled with zero
    // bytes.
    if (d.size() < offset + count) d.resize(offset + count);
    if (count) std::memcpy(d.data() + offset, buffer, count);
    node_->write(offset, count);
    return {0, count};
  }
  int flush() override {
    ++node_->flushes;
    node_->flush();
    return 0;
  }
  uint64_t size(int& error) override {
    error = 0;
    return node_->data.size();
  }
  int truncate(uint64_t length) override {
    if (!writable_) return kAccessDenied;
    node_->data.resize(length);
    // Only the length is marked dirty, so the next flush brings the disk image to the new length.
    node_->length_dirty = true;
    return 0;
  }
  const std::string& path() const override { return path_; }

 private:
  std::string path_;
  std::shared_ptr<Node> node_;
  bool writable_;
  bool deny_write_;
};

std::unique_ptr<File> MemoryFiles::open(const std::string& path, Access access, int& error) {
  error = 0;
  auto it = nodes_.find(path);
  if (access == Access::kCreateNew) {
    if (it != nodes_.end()) {
      error = kAccessDenied;
      return nullptr;
    }
    it = nodes_.emplace(path, std::make_shared<Node>()).first;
    return std::make_unique<Handle>(path, it->second, true, false);
  }
  if (access == Access::kCreate) {
    if (it == nodes_.end()) it = nodes_.emplace(path, std::make_shared<Node>()).first;
    // kCreate empties an existing file, but fails while another handle holds it with deny-write.
    if (it->second->held_deny_write) {
      error = kSharingViolation;
      return nullptr;
    }
    it->second->data.clear();
    it->second->length_dirty = true;
    return std::make_unique<Handle>(path, it->second, true, false);
  }
  if (it == nodes_.end()) {
    error = kFileNotFound;
    return nullptr;
  }
  Node& node = *it->second;
  if (access == Access::kReadWriteDenyWrite) {
    if (node.held_deny_write) {
      error = kSharingViolation;
      return nullptr;
    }
    node.held_deny_write = true;
    return std::make_unique<Handle>(path, it->second, true, true);
  }
  // Any other access opens an existing file, and the handle is writable only for kReadWrite.
  return std::make_unique<Handle>(path, it->second, access == Access::kReadWrite, false);
}

int MemoryFiles::remove(const std::string& path) { return nodes_.erase(path) ? 0 : kFileNotFound; }

int MemoryFiles::rename(const std::string& from, const std::string& to) {
  auto it = nodes_.find(from);
  if (it == nodes_.end()) return kFileNotFound;
  std::shared_ptr<Node> node = it->second;
  nodes_.erase(it);
  // A file already at `to` is replaced; handles open on it keep its old Node.
  nodes_[to] = std::move(node);
  return 0;
}

bool MemoryFiles::exists(const std::string& path) { return nodes_.count(path) != 0; }

std::string MemoryFiles::full_path(const std::string& name) { return "/mem/" + name; }

std::vector<uint8_t>& MemoryFiles::bytes(const std::string& path) {
  auto& node = nodes_[path];
  if (!node) node = std::make_shared<Node>();
  return node->data;
}

int MemoryFiles::flushes(const std::string& path) {
  auto it = nodes_.find(path);
  return it == nodes_.end() ? 0 : it->second->flushes;
}

}  // namespace platform

namespace platform {

const std::vector<uint8_t>& MemoryFiles::durable_bytes(const std::string& path) {
  auto& node = nodes_[path];
  if (!node) node = std::make_shared<Node>();
  return node->disk;
}

void MemoryFiles::lose_unflushed(const std::string& path) {
  auto it = nodes_.find(path);
  if (it == nodes_.end()) return;
  it->second->dirty.clear();
  // Unlike crash(), the bytes reads see are kept; only the disk image stays as it was.
  it->second->length_dirty = false;
}

void MemoryFiles::crash() {
  for (auto& [path, node] : nodes_) {
    node->data = node->disk;
    node->dirty.clear();
    node->length_dirty = false;
  }
}

}  // namespace platform
