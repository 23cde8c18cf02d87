/*
 * Reads a data file's header and slots without trusting them. read_stored_header checks the header
 * against the definition, and the slot readers rely on its kOk result, since they offset by its
 * data offset and multiply by its slot length. slots_in_file caps the header's count by the file's
 * length, and for_each_slot walks that many slots in chunks. read_stored_slot and
 * read_stored_record fetch one slot by its 1-based number.
 */
#include "storage/data_scan.h"

#include <algorithm>

#include "storage/key_node.h"
#include "storage/os_error_words.h"

namespace storage {

HeaderRead read_stored_header(platform::File& file, const FileDef& def, StoredHeader& h, std::string& fault) {
  int error = 0;
  h.file_size = file.size(error);
  if (error) {
    fault = "cannot read its length: " + os_error_words(error);
    return HeaderRead::kUnreadable;
  }
  const uint32_t declared_offset = data_offset(def);
  // Reading as far as the declared data offset brings the tables along with the header; raw is
  // then cut to what was actually read, so a short file leaves it smaller.
  h.raw.assign(declared_offset, 0);
  platform::IoResult r = file.read_at(0, h.raw.data(), h.raw.size());
  if (r.error) {
    fault = "cannot be read: " + os_error_words(r.error);
    return HeaderRead::kUnreadable;
  }
  h.raw.resize(r.bytes);
  if (r.bytes < kHeaderLength) {
    fault = "header cut short: " + std::to_string(r.bytes) + " bytes";
    return HeaderRead::kUnreadable;
  }
  static_cast<DataHeader&>(h) = decode_data_header(h.raw.data());
  if (h.signature != kDataSignature) {
    fault = "wrong signature";
    return HeaderRead::kUnreadable;
  }
  // A layout that differs from the definition is kOtherLayout, not kUnreadable: the signature
  // matched, but the slots are not where this definition puts them.
  const uint32_t declared_slot = def.record_length + kSlotPrefixLength;
  if (h.slot_length != declared_slot) {
    fault = "slot length " + std::to_string(h.slot_length) + ", declared " + std::to_string(declared_slot);
    return HeaderRead::kOtherLayout;
  }
  if (h.data_offset != declared_offset) {
    fault = "data offset " + std::to_string(h.data_offset) + ", declared " + std::to_string(declared_offset);
    return HeaderRead::kOtherLayout;
  }
  if (r.bytes < declared_offset) {
    fault = "tables cut short";
    return HeaderRead::kOtherLayout;
  }
  return HeaderRead::kOk;
}

uint32_t slots_in_file(const StoredHeader& h) {
  // Whole slots after the data offset, capped by the header's count. For example, room for 10
  // slots plus 5 stray bytes with a count of 12 gives 10, and a file no longer than the data
  // offset gives 0.
  uint64_t room = h.file_size > h.data_offset ? (h.file_size - h.data_offset) / h.slot_length : 0;
  return static_cast<uint32_t>(std::min<uint64_t>(h.slot_count, room));
}

bool for_each_slot(platform::File& file, const StoredHeader& h,
                   const std::function<void(const StoredSlot&)>& each) {
  const uint32_t slots = slots_in_file(h);
  constexpr uint32_t kChunk = 4096;
  std::vector<uint8_t> buffer(size_t{kChunk} * h.slot_length);
  // Slot numbers start at 1. With 5000 slots the chunks are 1..4096 and then 4097..5000 (n = 904).
  // The buffer is sized once for a full chunk and reused.
  for (uint32_t first = 1; first <= slots; first += kChunk) {
    uint32_t n = std::min(kChunk, slots - first + 1);
    size_t bytes = size_t{n} * h.slot_length;
    platform::IoResult r =
        file.read_at(h.data_offset + uint64_t{first - 1} * h.slot_length, buffer.data(), bytes);
    if (r.error || r.bytes < bytes) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* s = buffer.data() + size_t{i} * h.slot_length;
      // The record pointer points into the reused buffer, so it stays valid only during the call
      // to each.
      each(StoredSlot{first + i, s[0], get_u32(s + 1), s + kSlotPrefixLength});
    }
  }
  return true;
}

bool read_stored_slot(platform::File& file, const StoredHeader& h, uint32_t number,
                      std::vector<uint8_t>& slot) {
  // Checked only against the header's count; a slot past the file's end shows up as a short read
  // below.
  if (number == 0 || number > h.slot_count) return false;
  slot.resize(h.slot_length);
  platform::IoResult r =
      file.read_at(h.data_offset + uint64_t{number - 1} * h.slot_length, slot.data(), slot.size());
  return !r.error && r.bytes == slot.size();
}

bool read_stored_record(platform::File& file, const StoredHeader& h, uint32_t number,
                        std::vector<uint8_t>& record) {
  if (!read_stored_slot(file, h, number, record) || (record[0] & kSlotDeleted)) return false;
  // The slot buffer becomes the record by dropping the status byte and link prefix.
  record.erase(record.begin(), record.begin() + kSlotPrefixLength);
  return true;
}

}  // namespace storage
