#pragma once
// In-memory file services for tests: a map from path to bytes. Paths are
// used as given; full_path() puts a bare name under "/mem/". The deny-write
// rule is kept: a second kReadWriteDenyWrite open of a file that is already
// held that way fails with kSharingViolation until the first handle closes.
//
// Like a disk beneath an operating system's cache, each file has two images:
// what reads see, and what is on the "disk". flush() copies the blocks
// written since the last flush to the disk image; crash() throws away
// everything not flushed, as a power cut would; lose_unflushed() forgets the
// unflushed blocks without writing them, as Linux does after a failed
// flush (the next flush then succeeds without writing them).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

class MemoryFiles : public Files {
 public:
  std::unique_ptr<File> open(const std::string& path, Access access, int& error) override;
  int remove(const std::string& path) override;
  bool exists(const std::string& path) override;
  std::string full_path(const std::string& name) override;
  int sync_directory(const std::string&) override { return 0; }  // nothing to make durable
  int rename(const std::string& from, const std::string& to) override;

  // Direct access to a file's bytes as reads see them (created empty when
  // missing). Changes made here are not on the disk image: crash() undoes
  // them.
  std::vector<uint8_t>& bytes(const std::string& path);
  // Number of flush() calls made on the file so far.
  int flushes(const std::string& path);
  // The file's bytes as the disk holds them (what survives crash()).
  const std::vector<uint8_t>& durable_bytes(const std::string& path);
  // Forgets the file's unflushed blocks: the disk keeps its old bytes.
  void lose_unflushed(const std::string& path);
  // Every file falls back to its disk image.
  void crash();

 private:
  struct Node {
    std::vector<uint8_t> data;
    std::vector<uint8_t> disk;
    std::set<uint64_t> dirty;  // blocks written since the last flush
    bool length_dirty = false;
    bool held_deny_write = false;
    int flushes = 0;
    void write(uint64_t offset, size_t count);
    void flush();
  };
  class Handle;
  std::map<std::string, std::shared_ptr<Node>> nodes_;
};

}  // namespace platform
