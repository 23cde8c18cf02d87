/*
 * Keeps one reorder level per product as entries sorted by product number and stores them in a
 * small binary file. to_bytes and from_bytes convert between the entries and the file image, which
 * ends in a CRC-32C of everything before it. read_reorder_levels and write_reorder_levels move
 * that image to and from the named file, and writes go through a work file that is then renamed
 * over it. change_reorder_level reads the file, changes one entry and writes it back. Problems are
 * returned as text, and an empty string means success.
 */
#include "storage/reorder_levels.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "storage/crc32c.h"
#include "storage/error_codes.h"

namespace storage {
namespace {

constexpr char kSignature[8] = {'I', 'N', 'V', 'L', 'E', 'V', 'E', 'L'};
constexpr uint16_t kVersion = 1;
// The header holds the signature, a version, the entry size and the entry count; each entry is a
// product and a level of four bytes each. Three entries therefore take 16 + 24 + 4 = 44 bytes.
constexpr size_t kHeaderSize = sizeof kSignature + 2 + 2 + 4;
constexpr size_t kEntrySize = 4 + 4;
constexpr size_t kChecksumSize = 4;
static_assert(kHeaderSize == 16 && kEntrySize == 8);
// Bounds the entries a file may claim before anything is sized by the count:
// one per product number.
constexpr uint64_t kMostEntries = 2 * static_cast<uint64_t>(kMaxProductNumber);

// All numbers are little-endian: put16 of 0x1234 appends 0x34 and then 0x12, and get16 and get32
// read them back the same way.
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Formats an OS error as the file name, the system's text for the error and its number.
std::string os_problem(std::string_view name, int error) {
  return std::string(name) + ": " + std::string(os_error_text(as_os_error(error))) + " (error " +
         std::to_string(error) + ")";
}

}  // namespace

// A valid product is non-zero and lies within kMaxProductNumber of zero on either side; a valid
// level runs from 0 to kMaxReorderLevel.
bool valid_product(int64_t product) {
  return product != 0 && product >= -kMaxProductNumber && product <= kMaxProductNumber;
}
bool valid_level(int64_t level) { return level >= 0 && level <= kMaxReorderLevel; }

std::optional<int32_t> ReorderLevels::level_of(int32_t product) const {
  // The binary search works because set and from_bytes keep entries_ sorted by product with no
  // duplicates; a product with no entry yields nullopt.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), product,
                             [](const ReorderEntry& e, int32_t p) { return e.product < p; });
  if (it == entries_.end() || it->product != product) return std::nullopt;
  return it->level;
}

void ReorderLevels::set(int32_t product, int32_t level) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), product,
                             [](const ReorderEntry& e, int32_t p) { return e.product < p; });
  const bool present = it != entries_.end() && it->product == product;
  // A level of 0 removes the entry, so no stored entry ever has level 0, and from_bytes
  // accordingly refuses levels below 1.
  if (level == 0) {
    if (present) entries_.erase(it);
  } else if (present) {
    it->level = level;
  } else {
    entries_.insert(it, {product, level});
  }
}

std::vector<uint8_t> ReorderLevels::to_bytes() const {
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + kEntrySize * entries_.size() + kChecksumSize);
  for (char c : kSignature) out.push_back(static_cast<uint8_t>(c));
  put16(out, kVersion);
  put16(out, static_cast<uint16_t>(kEntrySize));
  put32(out, static_cast<uint32_t>(entries_.size()));
  for (const ReorderEntry& e : entries_) {
    put32(out, static_cast<uint32_t>(e.product));
    put32(out, static_cast<uint32_t>(e.level));
  }
  // The checksum covers the header and all the entries.
  put32(out, crc32c(out.data(), out.size()));
  return out;
}

std::string ReorderLevels::from_bytes(const std::vector<uint8_t>& bytes, ReorderLevels& levels) {
  // The entries are cleared first so that any refusal leaves `levels` empty; the new entries are
  // moved in only after all of them have passed.
  levels.entries_.clear();
  if (bytes.size() < kHeaderSize + kChecksumSize ||
      std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
    return "not a reorder levels file";
  const uint8_t* p = bytes.data();
  if (get16(p + 8) != kVersion || get16(p + 10) != kEntrySize) return "unknown format version";
  const uint64_t count = get32(p + 12);
  // The count is bounded before it is multiplied or used to reserve, and the length must match it
  // exactly, so both extra and missing bytes are refused.
  if (count > kMostEntries || bytes.size() != kHeaderSize + kEntrySize * count + kChecksumSize)
    return "length does not match its count of entries";
  const size_t body = bytes.size() - kChecksumSize;
  if (crc32c(p, body) != get32(p + body)) return "checksum does not match";
  std::vector<ReorderEntry> entries;
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = p + kHeaderSize + kEntrySize * i;
    const ReorderEntry entry{static_cast<int32_t>(get32(e)), static_cast<int32_t>(get32(e + 4))};
    if (!valid_product(entry.product) || entry.level <= 0 || entry.level > kMaxReorderLevel)
      return "entry " + std::to_string(i + 1) + " out of range";
    // Entries must rise strictly by product, which keeps level_of's binary search correct and
    // rules out duplicates.
    if (!entries.empty() && entries.back().product >= entry.product)
      return "entry " + std::to_string(i + 1) + " out of order";
    entries.push_back(entry);
  }
  levels.entries_ = std::move(entries);
  return {};
}

std::string read_reorder_levels(platform::Files& files, ReorderLevels& levels) {
  levels = ReorderLevels{};
  const std::string path = files.full_path(std::string(kReorderFileName));
  // A missing file is not a problem and reads as no levels at all; an open that fails with
  // kFileNotFound is treated the same way.
  if (!files.exists(path)) return {};
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadOnly, error);
  if (!file) return error == platform::kFileNotFound ? std::string() : os_problem(kReorderFileName, error);
  const uint64_t size = file->size(error);
  if (error) return os_problem(kReorderFileName, error);
  // The length limit is checked before the buffer is sized, so an oversized file is refused
  // without allocating space for it.
  if (size > kHeaderSize + kEntrySize * kMostEntries + kChecksumSize)
    return std::string(kReorderFileName) + ": damaged (too long)";
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const platform::IoResult r = file->read_at(0, bytes.data(), bytes.size());
  if (r.error) return os_problem(kReorderFileName, r.error);
  // A short read shrinks the buffer, and from_bytes then refuses the result on its length.
  bytes.resize(r.bytes);
  const std::string problem = ReorderLevels::from_bytes(bytes, levels);
  return problem.empty() ? problem : std::string(kReorderFileName) + ": damaged (" + problem + ")";
}

std::string write_reorder_levels(platform::Files& files, const ReorderLevels& levels) {
  const std::string path = files.full_path(std::string(kReorderFileName));
  const std::string work = files.full_path(std::string(kReorderWorkFileName));
  const std::vector<uint8_t> bytes = levels.to_bytes();
  int error = 0;
  {
    // The image goes to the work file and is flushed before the rename, so the named file is
    // replaced only when the write and flush have both succeeded.
    std::unique_ptr<platform::File> file = files.open(work, platform::Access::kCreate, error);
    if (!file) return os_problem(kReorderWorkFileName, error);
    error = file->write_at(0, bytes.data(), bytes.size()).error;
    if (!error) error = file->flush();
  }
  if (!error) {
    error = files.rename(work, path);
    if (error) {
      files.remove(work);
      return os_problem(kReorderFileName, error);
    }
    // The directory is synced after the rename so that the new name also reaches the disk.
    error = files.sync_directory(path);
    return error ? os_problem(kReorderFileName, error) : std::string();
  }
  // After a failed write or flush, the work file is removed and the named file is left as it was.
  files.remove(work);
  return os_problem(kReorderWorkFileName, error);
}

std::string change_reorder_level(platform::Files& files, int32_t product, int32_t level) {
  ReorderLevels levels;
  std::string problem = read_reorder_levels(files, levels);
  if (!problem.empty()) return problem;
  // Because of value_or(0), setting 0 for a product with no entry counts as unchanged, just like
  // setting its current level, and nothing is written.
  if (levels.level_of(product).value_or(0) == level) return {};
  levels.set(product, level);
  return write_reorder_levels(files, levels);
}

}  // namespace storage
