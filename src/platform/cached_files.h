#pragma once
// File services that keep the program's own data and key files in memory,
// wrapped around other file services. main() and invtool put it between the
// real files and CriticalFiles:
//
//   PosixFiles disk(dir);
//   CachedFiles cache(disk, settings.cache_bytes);
//   CriticalFiles files(cache);
//
// What is cached. Only files this program opened for writing: a data file
// whose deny-write lock it holds (kReadWriteDenyWrite) and the key files of
// such a file (kReadWrite). No other program writes them while they are
// open, so what is kept stays true. A file opened read-only (another copy
// holds it) is read from the disk every time; a file being created (kCreate,
// kCreateNew) is not cached, and creating, removing or renaming a path forgets what was kept of it.
// When the last cached handle of a path closes, its blocks are forgotten.
//
// How. Whole blocks of kBlockSize bytes, shared by all files within the
// memory budget. Each cached path has a table from block number to the slot
// that holds it, so a lookup is one array access; when the budget is full,
// a clock hand picks a block not used since it last passed (second chance),
// so a hit never reorders anything. Slots live in large blocks (see
// platform/large_blocks.h), allocated as the cache grows. A block is read whole from the
// inner file; a block cut short by the end of the file is not kept. A miss on the block after the file's
// previous miss (a pass in file order) reads up to kReadAhead blocks after it in the same call. A read larger
// than kDirectLimit goes to the inner file directly (a pass over a whole
// file, such as a rebuild, would only push everything else out).
//
// Writes go through: first to the inner file, then, once it took them, into
// every kept block they touch. A write or truncation that fails forgets the
// blocks it touches, so that the next read asks the disk again.
//
// Failures are never hidden: a block read that fails keeps nothing and
// returns the inner file's error, so a refused read reaches the
// critical-error prompt above and the stop that follows exactly as without
// the cache (Retry reads the block again). Flushes and sizes pass through.
//
// Safe to use from several threads: every call takes one lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/large_blocks.h"

namespace platform {

class CachedFiles : public Files {
 public:
  static constexpr size_t kBlockSize = 4096;
  static constexpr size_t kDirectLimit = 16 * kBlockSize;
  // Large enough to hold INVENTRY.DAT and its four key files at 1,000,000
  // products (about 180 MB of records and 110 MB of keys), with room.
  static constexpr uint64_t kDefaultBudget = uint64_t{384} << 20;

  explicit CachedFiles(Files& inner, uint64_t budget_bytes = kDefaultBudget);
  ~CachedFiles() override;

  std::unique_ptr<File> open(const std::string& path, Access access, int& error) override;
  int remove(const std::string& path) override;
  bool exists(const std::string& path) override { return inner_.exists(path); }
  std::string full_path(const std::string& name) override { return inner_.full_path(name); }
  int sync_directory(const std::string& path) override { return inner_.sync_directory(path); }
  // Forgets what was kept of both names.
  int rename(const std::string& from, const std::string& to) override;

  struct Stats {
    uint64_t hits = 0;    // block lookups answered from memory
    uint64_t misses = 0;  // blocks read from the inner file
    uint64_t bytes = 0;   // memory held by kept blocks now
  };
  Stats stats() const;

 private:
  class Handle;
  static constexpr size_t kArenaBlocks = kLargeBlockBytes / kBlockSize;
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  static constexpr size_t kReadAhead = 15;  // blocks read with a miss that follows the last

  // The blocks kept of one path: slot by block number (kNoSlot: not kept).
  struct FileBlocks {
    std::vector<uint32_t> slots;
    int handles = 0;
    uint64_t last_miss = UINT64_MAX - 1;  // the last block read from the inner file
  };
  struct Slot {
    FileBlocks* owner = nullptr;  // null: free
    uint64_t index = 0;           // block number within its file
    bool used = false;            // read or written since the clock hand passed
  };

  // All below are called with mutex_ held.
  FileBlocks* attach(const std::string& path);
  void detach(const std::string& path);
  void forget_path(const std::string& path);
  void forget_blocks(FileBlocks& file, uint64_t from_index = 0);
  void forget(FileBlocks& file, uint64_t index);
  uint8_t* bytes(uint32_t slot) {
    return arenas_[slot / kArenaBlocks].get() + size_t{slot % kArenaBlocks} * kBlockSize;
  }
  uint8_t* find(FileBlocks& file, uint64_t index) {
    if (index >= file.slots.size() || file.slots[index] == kNoSlot) return nullptr;
    const uint32_t slot = file.slots[index];
    slots_[slot].used = true;
    return bytes(slot);
  }
  uint32_t take_slot();
  size_t not_kept_after(const FileBlocks& file, uint64_t index) const;
  void keep(FileBlocks& file, uint64_t index, const uint8_t* bytes);

  IoResult read(FileBlocks& file, File& inner, uint64_t offset, void* buffer, size_t count);
  void written(FileBlocks& file, uint64_t offset, const void* buffer, size_t count, bool ok);
  void truncated(FileBlocks& file, uint64_t length, bool ok);

  Files& inner_;
  const size_t capacity_;  // blocks
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<FileBlocks>> paths_;
  std::vector<Slot> slots_;
  std::deque<LargeBlock> arenas_;
  std::vector<uint32_t> free_;  // slots given back by forgotten blocks
  size_t hand_ = 0;             // the clock hand, over slots_
  size_t kept_ = 0;             // slots holding a block
  Stats stats_;
};

}  // namespace platform
