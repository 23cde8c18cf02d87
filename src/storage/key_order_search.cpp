/*
 * Finds a record holding a text in a key's order by one sequential pass over the data file, read
 * in chunks of slots. Each live record that matches is given its key image. The pass remembers the
 * smallest holder overall and the smallest holder that follows `from`, and the latter wins. Any
 * open, header or read failure gives kUnreadable.
 */
#include "storage/key_order_search.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/services.h"
#include "storage/data_file.h"
#include "storage/data_scan.h"
#include "storage/file_name.h"

namespace storage {
namespace {

// Slots read at once: about 0.75 MB of products.
constexpr uint32_t kChunkSlots = 4096;
// Every full chunk ends on a progress point: slot 4096 is 16 × 256.
static_assert(kChunkSlots % kRecordsPerLook == 0);

}  // namespace

KeyOrderFind find_in_key_order(const KeyDef& key, const TextSearch& text, const KeyPlace& from,
                               bool inclusive,
                               const std::function<bool(uint64_t done, uint64_t total)>& go_on) {
  using Outcome = KeyOrderFind::Outcome;
  const FileDef& def = file_def(key.file);
  std::string name;
  platform::Files* files = platform::services().files;
  if (!files || data_file_name(def.name, name) != kNoError) return {Outcome::kUnreadable};
  int error = 0;
  std::unique_ptr<platform::File> file =
      files->open(files->full_path(name), platform::Access::kReadOnly, error);
  if (!file) return {Outcome::kUnreadable};
  StoredHeader header;
  std::string fault;
  if (read_stored_header(*file, def, header, fault) != HeaderRead::kOk) return {Outcome::kUnreadable};

  std::optional<KeyPlace> after;  // the first holder after `from`
  std::optional<KeyPlace> first;  // the first holder of all
  KeyPlace place;
  const auto consider = [&](uint32_t number, const uint8_t* record) {
    if (!text.first_field(def, record)) return;
    // place is reused for every record, so its image is rebuilt in place.
    place.image.resize(key.length);
    build_key_image(key, record, place.image.data());
    if (key_image_is_skipped(key, place.image)) return;
    place.record = number;
    if (!first || place < *first) first = place;
    // Take `from` = {image X, record 7}. Record 7 with image X counts only when inclusive; record
    // 8 with image X counts either way.
    const bool follows = inclusive ? !(place < from) : from < place;
    if (follows && (!after || place < *after)) after = place;
  };

  const uint32_t slots = slots_in_file(header);
  std::vector<uint8_t> buffer(size_t{kChunkSlots} * header.slot_length);
  for (uint32_t chunk = 1; chunk <= slots; chunk += kChunkSlots) {
    // The last chunk may be partial: with 5000 slots, the chunk starting at 4097 reads 904.
    const uint32_t n = std::min(kChunkSlots, slots - chunk + 1);
    const size_t bytes = size_t{n} * header.slot_length;
    const platform::IoResult r =
        file->read_at(header.data_offset + uint64_t{chunk - 1} * header.slot_length, buffer.data(), bytes);
    // A short read is treated as unreadable rather than as the end of the data.
    if (r.error || r.bytes < bytes) return {Outcome::kUnreadable};
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t number = chunk + i;
      if (number % kRecordsPerLook == 0 && !go_on(number, slots)) return {Outcome::kStopped};
      const uint8_t* slot = buffer.data() + size_t{i} * header.slot_length;
      // Deleted slots are skipped, and the record bytes start after the slot prefix.
      if (!(slot[0] & kSlotDeleted)) consider(number, slot + kSlotPrefixLength);
    }
  }
  if (after) return {Outcome::kFound, after->record, false};
  // Nothing follows `from`, so the search wraps to the first holder in key order.
  if (first) return {Outcome::kFound, first->record, true};
  return {Outcome::kNotFound};
}

}  // namespace storage
