/*
 * Reads data and key files for the tools without writing them. open_data opens a data file
 * read-only and validates its header through read_data_header. for_each_record builds on it to
 * feed each live slot to a callback, and read_key_images runs that walk to compute every record's
 * key image. read_key_entries walks a key file on its own: from the root down each node's first
 * entry to the leftmost leaf, then along the leaf links, with every page number bounded by the
 * file's real size.
 */
#include "tools/data_reader.h"

#include <algorithm>

#include "platform/services.h"
#include "storage/file_name.h"
#include "storage/key_image.h"
#include "storage/key_node.h"
#include "storage/os_error_words.h"

namespace tools {

using storage::get_u32;

std::string read_data_header(platform::File& file, const storage::FileDef& def, DataHeaderView& v) {
  std::string fault;
  storage::read_stored_header(file, def, v, fault);
  return fault;
}

std::string failed(const std::string& path, std::string_view what, int error) {
  return path + ": " + std::string(what) + ": " + storage::os_error_words(error);
}

std::unique_ptr<platform::File> open_data(const storage::FileDef& def, DataHeaderView& view,
                                          std::string& problem, bool* missing) {
  platform::Files& files = *platform::services().files;
  const std::string path = files.full_path(storage::data_file_name(def));
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadOnly, error);
  // Only a not-found error marks the file missing; any other open failure is a problem to report.
  if (missing) *missing = !file && error == platform::kFileNotFound;
  if (!file) {
    problem = failed(path, "cannot be opened", error);
    return nullptr;
  }
  problem = read_data_header(*file, def, view);
  if (!problem.empty()) {
    problem = path + ": " + problem;
    return nullptr;
  }
  return file;
}

std::string for_each_record(const storage::FileDef& def,
                            const std::function<void(uint32_t number, const uint8_t* record)>& each,
                            bool* missing) {
  bool absent = false;
  DataHeaderView view;
  std::string problem;
  std::unique_ptr<platform::File> file = open_data(def, view, problem, &absent);
  if (missing) *missing = absent;
  // A missing file is no problem because it has no records, so empty is returned before the null
  // file is looked at.
  if (absent) return {};
  if (!file) return problem;
  if (!for_each_slot(*file, view, [&](const SlotView& s) {
        if (s.live()) each(s.number, s.record);
      }))
    return file->path() + ": slots cannot be read";
  return {};
}

std::string read_key_images(const storage::KeyDef& key, ImageMap& images) {
  // One buffer of the key's length is reused for every record; try_emplace copies it into the map
  // only for an image not seen yet.
  std::string image(key.length, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(image.data());
  return for_each_record(storage::file_def(key.file), [&](uint32_t number, const uint8_t* record) {
    storage::build_key_image(key, record, bytes);
    // Records arrive in record order, so try_emplace keeps the lowest number among equal images.
    if (!storage::key_image_is_skipped(key, {bytes, key.length})) images.try_emplace(image, number);
  });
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
  // For example, a header claiming 500 pages in a file only 40 pages long limits every walk to 40.
  const uint64_t pages = std::min<uint64_t>(h.highest_page, size / storage::kKeyPageSize);
  storage::KeyNode node;
  auto load = [&](uint32_t page) {
    // Page 0 starts at offset 0, where the header was read, so it is never taken as a node.
    if (page == 0 || page > pages) return false;
    platform::IoResult rr =
        file.read_at(uint64_t{page} * storage::kKeyPageSize, node.bytes.data(), storage::kKeyPageSize);
    return !rr.error && rr.bytes == storage::kKeyPageSize && node.count() <= m;
  };
  uint32_t page = h.root;
  // Goes down from the root through each node's first entry, levels minus one times, to reach the
  // leftmost leaf.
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
