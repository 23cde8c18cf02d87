#include "tools/data_reader.h"

#include <algorithm>

#include "storage/key_node.h"

namespace tools {

using storage::get_u16;
using storage::get_u32;

std::string read_data_header(platform::File& file, const storage::FileDef& def, DataHeaderView& v) {
  int error = 0;
  v.file_size = file.size(error);
  if (error) return "cannot read its length (error " + std::to_string(error) + ")";
  uint32_t declared_offset = storage::data_offset(def);
  v.raw.assign(declared_offset, 0);
  platform::IoResult r = file.read_at(0, v.raw.data(), v.raw.size());
  if (r.error) return "cannot be read (error " + std::to_string(r.error) + ")";
  v.raw.resize(r.bytes);
  if (r.bytes < storage::kHeaderLength) return "header cut short: " + std::to_string(r.bytes) + " bytes";
  const uint8_t* p = v.raw.data();
  v.signature = get_u16(p + 0);
  v.attributes = get_u16(p + 2);
  v.key_count = p[4];
  v.slot_count = get_u32(p + 5);
  v.deleted_count = get_u32(p + 9);
  v.field_count = get_u16(p + 13);
  v.slot_length = get_u16(p + 19);
  v.data_offset = get_u32(p + 21);
  v.highest = get_u32(p + 25);
  v.lowest = get_u32(p + 29);
  v.free_chain = get_u32(p + 33);
  v.reserved = get_u32(p + 71);
  if (v.signature != 0x3343) return "wrong signature";
  if (v.slot_length != def.record_length + storage::kSlotPrefixLength)
    return "slot length " + std::to_string(v.slot_length) + ", declared " +
           std::to_string(def.record_length + storage::kSlotPrefixLength);
  if (v.data_offset != declared_offset)
    return "data offset " + std::to_string(v.data_offset) + ", declared " + std::to_string(declared_offset);
  if (r.bytes < declared_offset) return "tables cut short";
  return {};
}

uint32_t slots_in_file(const DataHeaderView& v) {
  uint64_t room = v.file_size > v.data_offset ? (v.file_size - v.data_offset) / v.slot_length : 0;
  return static_cast<uint32_t>(std::min<uint64_t>(v.slot_count, room));
}

bool for_each_slot(platform::File& file, const DataHeaderView& v,
                   const std::function<void(const SlotView&)>& each) {
  const uint32_t slots = slots_in_file(v);
  constexpr uint32_t kChunk = 4096;
  std::vector<uint8_t> buffer(size_t{kChunk} * v.slot_length);
  for (uint32_t first = 1; first <= slots; first += kChunk) {
    uint32_t n = std::min(kChunk, slots - first + 1);
    size_t bytes = size_t{n} * v.slot_length;
    platform::IoResult r =
        file.read_at(v.data_offset + uint64_t{first - 1} * v.slot_length, buffer.data(), bytes);
    if (r.error || r.bytes < bytes) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* s = buffer.data() + size_t{i} * v.slot_length;
      each(SlotView{first + i, s[0], get_u32(s + 1), s + storage::kSlotPrefixLength});
    }
  }
  return true;
}

bool read_slot(platform::File& file, const DataHeaderView& v, uint32_t number, std::vector<uint8_t>& slot) {
  if (number == 0 || number > v.slot_count) return false;
  slot.resize(v.slot_length);
  platform::IoResult r =
      file.read_at(v.data_offset + uint64_t{number - 1} * v.slot_length, slot.data(), slot.size());
  return !r.error && r.bytes == slot.size();
}

bool read_key_entries(platform::File& file, const storage::KeyDef& key, KeyEntries& entries) {
  uint8_t raw[storage::kKeyHeaderSize];
  platform::IoResult r = file.read_at(0, raw, sizeof raw);
  if (r.error || r.bytes < sizeof raw) return false;
  storage::KeyHeader h = storage::decode_key_header(raw);
  entries.length = key.length;
  int es = storage::key_entry_size(key.length);
  int m = storage::key_max_entries(key.length);
  // The pages the file holds bound every walk, whatever the header claims.
  int error = 0;
  const uint64_t size = file.size(error);
  if (error) return false;
  const uint64_t pages = std::min<uint64_t>(h.highest_page, size / storage::kKeyPageSize);
  storage::KeyNode node;
  auto load = [&](uint32_t page) {
    if (page == 0 || page > pages) return false;
    platform::IoResult rr =
        file.read_at(uint64_t{page} * storage::kKeyPageSize, node.bytes.data(), storage::kKeyPageSize);
    return !rr.error && rr.bytes == storage::kKeyPageSize && node.count() <= m;
  };
  uint32_t page = h.root;
  for (int level = 1; level < h.levels; ++level) {
    if (!load(page) || node.count() == 0) return false;
    page = node.number(0, es);
  }
  // A leaf visited twice means the links go round: each leaf once at most.
  for (uint64_t visited = 0; page != 0; ++visited) {
    if (visited >= pages || !load(page)) return false;
    for (int i = 0; i < node.count(); ++i) {
      entries.add(node.image(i, es), node.number(i, es));
    }
    page = node.next();
  }
  return true;
}

}  // namespace tools
