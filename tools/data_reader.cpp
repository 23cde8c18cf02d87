#include "tools/data_reader.h"

#include <algorithm>

#include "storage/key_node.h"

namespace tools {

using storage::get_u32;

std::string read_data_header(platform::File& file, const storage::FileDef& def, DataHeaderView& v) {
  std::string fault;
  storage::read_stored_header(file, def, v, fault);
  return fault;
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
