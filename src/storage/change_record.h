#pragma once
// What a change writes, held back until the journal has it.
//
// The record engine puts the handle of every data and key file it opens
// under the file's change record (wrap(); index 0 is the data file, k the
// key file of key k). While a change or a batch of changes is open
// (begin() .. take()), writes through those handles do not reach the files:
// they are kept here, merged by file and offset, and every read through the
// handles sees them laid over the file's bytes, so the change reads what it
// has written. take() hands the kept ranges over, in file order and then
// offset order, for the journal; write_out() then writes them to the files.
// Outside a change, writes go straight through (BUILD's repair, replay).

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

namespace storage {

// A byte range of one file of a data file's set: 0 the data file, k the key
// file of key k.
struct WriteRange {
  uint8_t file = 0;
  uint64_t offset = 0;
  std::vector<uint8_t> bytes;
};

class ChangeRecord {
 public:
  ChangeRecord() = default;
  ChangeRecord(const ChangeRecord&) = delete;
  ChangeRecord& operator=(const ChangeRecord&) = delete;

  // A handle over `file` whose writes are held back while a change is open.
  // Handle and record may go in either order.
  std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file, uint8_t index);
  // The file beneath the wrapped handle `index`, or null.
  platform::File* inner(uint8_t index) const;

  // Opens a change (a no-op while one is open: a batch goes on).
  void begin() { shared_->holding = true; }
  bool holding() const { return shared_->holding; }
  // Closes the change and hands over what it wrote.
  std::vector<WriteRange> take();
  // Closes the change and forgets what it wrote (after a stop).
  void discard();

  // Writes `ranges` to the files beneath the handles; the first error is
  // returned with the path of its file.
  int write_out(const std::vector<WriteRange>& ranges, std::string& failed_path) const;

 private:
  class Handle;

  // The bytes a change wrote to one file, as ranges that do not overlap (they
  // may touch; take() joins those). Beside them: which 512-byte units hold
  // written bytes, so that a read of a page the change did not write (most
  // reads) skips the search, and the ranges by their first offset, so that a
  // page read where it was written is found at once.
  class Pending {
   public:
    using Ranges = std::map<uint64_t, std::vector<uint8_t>>;  // offset -> bytes
    static constexpr unsigned kUnitShift = 9;

    void put(uint64_t offset, const uint8_t* bytes, size_t count);
    bool touches(uint64_t offset, size_t count) const;
    // The range that starts at `offset` and holds `count` bytes, or null.
    const std::vector<uint8_t>* starting_at(uint64_t offset, size_t count) const;
    Ranges& ranges() { return ranges_; }
    const Ranges& ranges() const { return ranges_; }
    bool empty() const { return ranges_.empty(); }
    void clear();

   private:
    void mark(uint64_t offset, size_t count);
    Ranges ranges_;
    std::vector<uint64_t> units_;  // a bit per unit
    std::unordered_map<uint64_t, Ranges::iterator> starts_;
  };

  struct Shared {
    std::vector<Handle*> handles;  // by index; null where none is open
    bool holding = false;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace storage
