#pragma once
// Read-only access to data and key files for the checker, the dump and the
// other tools. Nothing here writes, and nothing trusts a number from the
// file before checking it, so a damaged file gives problems to report rather
// than a stop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

// "path: cannot be opened: access denied": a failed operation on a file,
// the operating system's error in words.
std::string failed(const std::string& path, std::string_view what, int error);

// Opens the data file of `def` in the installed file services read-only and
// reads its header. Returns the file, or null with `problem` set (`missing`
// set when the file does not exist).
std::unique_ptr<platform::File> open_data(const storage::FileDef& def, DataHeaderView& view,
                                          std::string& problem, bool* missing = nullptr);

// Calls `each` with the number and bytes of every live record of the data
// file of `def`, in record order, reading it without holding it. Returns an
// empty string, or why the file cannot be read; a file that does not exist
// has no records (`missing` set when given).
std::string for_each_record(const storage::FileDef& def,
                            const std::function<void(uint32_t number, const uint8_t* record)>& each,
                            bool* missing = nullptr);

// Key images as hash keys, looked up by string_view without a copy.
struct ImageHash {
  using is_transparent = void;
  size_t operator()(std::string_view image) const { return std::hash<std::string_view>{}(image); }
};
// Key image -> record number (the lowest among equal images).
using ImageMap = std::unordered_map<std::string, uint32_t, ImageHash, std::equal_to<>>;

// The images of `key` of the live records of its data file that the key
// holds (empty values left out), as for_each_record reads them.
std::string read_key_images(const storage::KeyDef& key, ImageMap& images);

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
