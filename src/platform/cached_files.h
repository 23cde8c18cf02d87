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
// kCreateNew) is not cached, and creating or removing a path forgets what was kept of it.
// When the last cached handle of a path closes, its blocks are forgotten.
//
// How. Whole blocks of kBlockSize bytes, kept while they are among the most
// recently used within the memory budget (least recently used out first),
// shared by all files. A block is read whole from the inner file; a block
// cut short by the end of the file is not kept. A read larger than
// kDirectLimit goes to the inner file directly (a pass over a whole file,
// such as a rebuild, would only push everything else out).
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
// Safe to use from several threads (the record engine flushes several files
// at once).

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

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

  struct Stats {
    uint64_t hits = 0;    // block lookups answered from memory
    uint64_t misses = 0;  // blocks read from the inner file
    uint64_t bytes = 0;   // memory held by kept blocks now
  };
  Stats stats() const;

 private:
  class Handle;
  struct Block {
    uint64_t key;
    std::vector<uint8_t> bytes;  // kBlockSize
  };
  struct Path {
    uint32_t id;
    int handles = 0;
  };

  static uint64_t block_key(uint32_t file, uint64_t index) { return (uint64_t{file} << 44) | index; }

  // All below are called with mutex_ held.
  uint32_t attach(const std::string& path);
  void detach(const std::string& path);
  void forget_path(const std::string& path);
  void forget_file(uint32_t file, uint64_t from_index = 0);
  void forget(uint64_t key);
  Block* find(uint64_t key);
  void keep(uint64_t key, const uint8_t* bytes);

  IoResult read(uint32_t file, File& inner, uint64_t offset, void* buffer, size_t count);
  void written(uint32_t file, uint64_t offset, const void* buffer, size_t count, bool ok);
  void truncated(uint32_t file, uint64_t length, bool ok);

  Files& inner_;
  const size_t capacity_;  // blocks
  mutable std::mutex mutex_;
  std::list<Block> lru_;  // most recently used first
  std::unordered_map<uint64_t, std::list<Block>::iterator> index_;
  std::map<std::string, Path> paths_;
  // The block used last, so at the front of lru_: a pass in file order reads
  // many records from one block in a row, each without a lookup or a move.
  Block* recent_ = nullptr;
  uint32_t next_id_ = 1;
  Stats stats_;
};

}  // namespace platform
