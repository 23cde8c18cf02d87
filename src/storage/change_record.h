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
#include "platform/large_blocks.h"

namespace storage {

// The bytes of a range: a batch's ranges run to many MB, so they live in
// large blocks from that size on.
using RangeBytes = std::vector<uint8_t, platform::LargeAllocator<uint8_t>>;

// The unit of the pages a change may keep whole.
inline constexpr size_t kWritePage = 512;

// A byte range of one file of a data file's set: 0 the data file, k the key
// file of key k. Its bytes are in `bytes`; or, for a run of whole pages a
// batch wrote, where the batch kept them: page i of the run at pages[i],
// their memory kept alive by `held` (a batch's pages are not copied again).
struct WriteRange {
  uint8_t file = 0;
  uint64_t offset = 0;
  RangeBytes bytes;
  std::vector<const uint8_t*> pages;
  std::shared_ptr<const void> held;

  uint64_t size() const { return pages.empty() ? bytes.size() : pages.size() * kWritePage; }
  // Hands the bytes, in order, to piece(bytes, count).
  template <class Piece>
  void each_piece(Piece&& piece) const {
    if (pages.empty()) {
      piece(bytes.data(), bytes.size());
    } else {
      for (const uint8_t* page : pages) piece(page, kWritePage);
    }
  }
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
  // returned with the path of its file. Each call gathers runs of pages in a
  // buffer of its own: a Retry at the critical-error prompt runs a second
  // write_out() from inside a write of the first, and the first then repeats
  // that write with its own bytes.
  int write_out(const std::vector<WriteRange>& ranges, std::string& failed_path) const;

 private:
  class Handle;

  // The bytes a change wrote to one file. A 512-byte write to a whole
  // 512-byte unit no other kept byte touches (a key node, written again and
  // again in a batch) keeps the unit as a loose page: in a slot of large
  // blocks, found through a hash table by unit number, with no ordered
  // search and no allocation of its own. Every other write goes into ranges
  // by offset that do not overlap (they may touch; take() joins those); a
  // loose page that such a write covers in part joins the ranges first, so
  // no byte is kept twice. Beside them: which units hold written bytes, so
  // that a read of a unit the change did not write (most reads) skips every
  // search, and the ranges by their first offset, so that a range read where
  // it was written is found at once.
  class Pending {
   public:
    static constexpr unsigned kUnitShift = 9;
    static constexpr size_t kUnit = size_t{1} << kUnitShift;
    static_assert(kUnit == kWritePage);

    void put(uint64_t offset, const uint8_t* bytes, size_t count);
    bool touches(uint64_t offset, size_t count) const;
    // The kept bytes of [offset, offset + count) when one page or range
    // holds all of them, or null.
    const uint8_t* holding(uint64_t offset, size_t count) const;
    // Lays the kept bytes of [offset, offset + count) over `out`, whose first
    // `have` bytes were read from the file; bytes between the file's end and
    // kept bytes beyond it become zeros. Returns how many bytes `out` holds.
    size_t overlay(uint64_t offset, uint8_t* out, size_t count, size_t have) const;
    // One past the last kept byte (0 when nothing is kept).
    uint64_t end() const;
    bool empty() const { return ranges_.empty() && loose_ == 0; }
    // Appends the kept bytes to `out` as ranges of file `file` in offset
    // order, touching ones joined, and forgets them. A batch's runs of loose
    // pages are handed over where they are, with the large blocks.
    void take(uint8_t file, std::vector<WriteRange>& out);
    void clear();

   private:
    using Ranges = std::map<uint64_t, RangeBytes>;  // offset -> bytes
    struct LooseEntry {
      uint64_t unit_plus_one = 0;  // 0: an empty entry
      uint32_t slot = 0;
    };
    static constexpr uint32_t kSmallSlots = 256;  // enough for nearly every single change
    static constexpr uint32_t kSlotsPerBlock = static_cast<uint32_t>(platform::kLargeBlockBytes / kUnit);

    void mark(uint64_t offset, size_t count);
    bool marked(uint64_t unit) const;
    void put_range(uint64_t offset, const uint8_t* bytes, size_t count);
    uint8_t* slot_bytes(uint32_t slot) const;
    size_t home_of(uint64_t unit) const;   // where the search for `unit` starts
    size_t entry_of(uint64_t unit) const;  // the table entry of `unit`, or where it would go
    uint8_t* loose_page(uint64_t unit) const;
    uint8_t* add_loose_page(uint64_t unit);
    void move_to_ranges(uint64_t unit);

    Ranges ranges_;
    std::vector<uint64_t> units_;  // a bit per unit
    std::unordered_map<uint64_t, Ranges::iterator> starts_;
    std::vector<LooseEntry> table_;  // open addressing, a power of two long
    size_t loose_ = 0;               // loose pages in the table
    uint32_t slots_used_ = 0;
    uint64_t loose_end_ = 0;                    // one past the highest loose page ever kept
    std::vector<uint8_t> small_;                // slots 0 .. kSmallSlots-1
    std::vector<platform::LargeBlock> blocks_;  // the slots beyond
  };

  struct Shared {
    std::vector<Handle*> handles;  // by index; null where none is open
    bool holding = false;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace storage
