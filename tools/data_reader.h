#pragma once
// Read-only access to data and key files for the checker, the dump and the
// other tools. Nothing here writes, and nothing trusts a number from the
// file before checking it, so a damaged file gives problems to report rather
// than a stop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"
#include "storage/data_scan.h"

namespace tools {

// The data file's header and slots, read by the storage layer's untrusting
// reader (storage/data_scan.h).
using DataHeaderView = storage::StoredHeader;
using SlotView = storage::StoredSlot;
using storage::for_each_slot;
using storage::slots_in_file;

// Reads the header of a data file opened read-only. Returns an empty string,
// or why the file cannot be read as a data file of `def` at all (too short,
// wrong signature, slot length or data offset other than declared); slots
// can be read only when it returns empty.
std::string read_data_header(platform::File& file, const storage::FileDef& def, DataHeaderView& view);

// Reads one slot; false when it is outside the file or unreadable.
inline bool read_slot(platform::File& file, const DataHeaderView& view, uint32_t number,
                      std::vector<uint8_t>& slot) {
  return storage::read_stored_slot(file, view, number, slot);
}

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
