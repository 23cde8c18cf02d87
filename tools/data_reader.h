#pragma once
// Read-only access to a data file for the checker and the dump: the header
// fields and the slots, read in large chunks. Nothing here writes, and
// nothing trusts a number from the file before checking it, so a damaged
// file gives problems to report rather than a stop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"

namespace tools {

struct DataHeaderView {
  std::vector<uint8_t> raw;  // the header and tables, up to the data offset (or what could be read)
  uint16_t signature = 0;
  uint16_t attributes = 0;
  uint8_t key_count = 0;
  uint32_t slot_count = 0;
  uint32_t deleted_count = 0;
  uint16_t field_count = 0;
  uint16_t slot_length = 0;
  uint32_t data_offset = 0;
  uint32_t highest = 0;
  uint32_t lowest = 0;
  uint32_t free_chain = 0;
  uint32_t reserved = 0;
  uint64_t file_size = 0;
};

// Reads the header of a data file opened read-only. Returns an empty string,
// or why the file cannot be read as a data file of `def` at all (too short,
// wrong signature, slot length or data offset other than declared); slots
// can be read only when it returns empty.
std::string read_data_header(platform::File& file, const storage::FileDef& def, DataHeaderView& view);

// One slot as stored: status byte, link and record bytes.
struct SlotView {
  uint32_t number;
  uint8_t status;
  uint32_t link;
  const uint8_t* record;
};

// min(slot count, whole slots in the file): the slots that can be read, and
// the bound of anything sized by the slot count.
uint32_t slots_in_file(const DataHeaderView& view);

// Calls `each` for slots 1..slots_in_file(), in order. Returns false when a
// read fails.
bool for_each_slot(platform::File& file, const DataHeaderView& view,
                   const std::function<void(const SlotView&)>& each);

// Reads one slot; false when it is outside the file or unreadable.
bool read_slot(platform::File& file, const DataHeaderView& view, uint32_t number, std::vector<uint8_t>& slot);

// Key entries kept flat: images back to back, record numbers beside them.
struct KeyEntries {
  size_t length = 0;  // image length
  std::vector<uint8_t> images;
  std::vector<uint32_t> records;
  void add(const uint8_t* image, uint32_t record) {
    images.insert(images.end(), image, image + length);
    records.push_back(record);
  }
  size_t size() const { return records.size(); }
  const uint8_t* image(size_t i) const { return images.data() + i * length; }
};

// The leaf entries of a key file of `key`, in the order the leaves are
// linked, read without trusting the file: every page number is checked
// against the header and the file's length, and no walk visits more pages
// than the file holds. False when the walk had
// to stop early (the entries read so far are kept).
bool read_key_entries(platform::File& file, const storage::KeyDef& key, KeyEntries& entries);

}  // namespace tools
