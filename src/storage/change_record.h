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
  using Pending = std::map<uint64_t, std::vector<uint8_t>>;  // offset -> bytes, no two overlapping
  static void put(Pending& pending, uint64_t offset, const uint8_t* bytes, size_t count);

  struct Shared {
    std::vector<Handle*> handles;  // by index; null where none is open
    bool holding = false;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace storage
