#pragma once
// In-memory file services for tests: a map from path to bytes. Paths are
// used as given; full_path() puts a bare name under "/mem/". The deny-write
// rule is kept: a second kReadWriteDenyWrite open of a file that is already
// held that way fails with kSharingViolation until the first handle closes.

#include <map>
#include <memory>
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

  // Direct access to a file's bytes (created empty when missing).
  std::vector<uint8_t>& bytes(const std::string& path);
  // Number of flush() calls made on the file so far.
  int flushes(const std::string& path);

 private:
  struct Node {
    std::vector<uint8_t> data;
    bool held_deny_write = false;
    int flushes = 0;
  };
  class Handle;
  std::map<std::string, std::shared_ptr<Node>> nodes_;
};

}  // namespace platform
