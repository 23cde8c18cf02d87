#pragma once
// What one change writes, kept so that it can be written again.
//
// A change (ADD, PUT, DELETE) writes byte ranges to a data file and its key
// files and then flushes them. Should a flush fail, the operating system may
// already have dropped bytes written before it (Linux does, and reports the
// failure only once), so the only sound Retry writes the whole change again
// before it flushes again. The record engine wraps the handle of every data
// and key file it opens (wrap()); while a change is being recorded, each
// write through a wrapped handle is kept with its file and offset, in the
// order made, and rewrite() writes them all again in that order.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace storage {

class ChangeRecord {
 public:
  // Starts a new change: forgets the last one and keeps every write until
  // end().
  void begin();
  void end() { recording_ = false; }

  // A handle that writes through `file` and keeps its writes here while a
  // change is being recorded. The record must outlive the handle.
  std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file);

  // Writes every kept range again, in the order first written; the first
  // error stops it and is returned.
  int rewrite() const;

 private:
  class Handle;
  struct Range {
    platform::File* file;  // the wrapped handle's inner file
    uint64_t offset;
    std::vector<uint8_t> bytes;
  };
  std::vector<Range> ranges_;
  bool recording_ = false;
};

}  // namespace storage
