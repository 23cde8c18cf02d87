#pragma once
// Reorder levels: for some products, the quantity on hand below which they
// must be ordered again. They live in a small side file beside the data
// files, REORDER.LVL, never in INVENTRY.DAT, whose layout is fixed. A
// product without an entry has no level.
//
// REORDER.LVL, all numbers little-endian:
//
//   offset     size  content
//   0          8     signature "INVLEVEL"
//   8          2     format version, 1
//   10         2     entry size, 8
//   12         4     n, the number of entries
//   16         8 n   the entries, in ascending order of product number, no
//                    product twice:
//                      +0  4  product number, signed (never 0)
//                      +4  4  reorder level, 1 .. kMaxReorderLevel
//   16 + 8 n   4     CRC-32C (storage/crc32c.h) of bytes 0 .. 16 + 8 n - 1
//
// A file of any other length, signature, version or entry size, with a
// checksum that does not match, or with entries out of order or out of
// range, is damaged: it is reported and never rewritten, so that nothing is
// lost without the operator's knowledge (move it away to start afresh).
//
// Writing. The whole file is written as REORDER.NEW (created or truncated,
// never through a link), flushed, renamed over REORDER.LVL, and the
// directory synced: a power cut at any moment leaves REORDER.LVL either as
// it was or with the change, never cut short. A change reads the file
// again just before it writes it, so that two programs changing levels one
// after the other (the inventory program and invtool) both keep theirs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"

namespace storage {

inline constexpr std::string_view kReorderFileName = "REORDER.LVL";
inline constexpr std::string_view kReorderWorkFileName = "REORDER.NEW";

// Levels hold what a quantity on hand holds: whole numbers of as many digits
// as INV:QUANTITY has. Product numbers likewise follow INV:PRODUCT_NO.
constexpr int32_t nines(int digits) { return digits <= 0 ? 0 : 10 * nines(digits - 1) + 9; }
inline constexpr int32_t kMaxReorderLevel = nines(INV_QUANTITY.digits);
inline constexpr int32_t kMaxProductNumber = nines(INV_PRODUCT_NO.digits);

struct ReorderEntry {
  int32_t product = 0;
  int32_t level = 0;
  friend bool operator==(const ReorderEntry&, const ReorderEntry&) = default;
};

class ReorderLevels {
 public:
  // The product's level; nullopt when it has none.
  std::optional<int32_t> level_of(int32_t product) const;
  // Sets the product's level; a level of 0 removes it. The caller keeps
  // product and level within range (valid_product, valid_level).
  void set(int32_t product, int32_t level);
  const std::vector<ReorderEntry>& entries() const { return entries_; }

  // The file's bytes, and the levels they hold; from_bytes() returns an
  // empty string or why the bytes are not a sound levels file.
  std::vector<uint8_t> to_bytes() const;
  static std::string from_bytes(const std::vector<uint8_t>& bytes, ReorderLevels& levels);

 private:
  std::vector<ReorderEntry> entries_;  // ascending by product
};

bool valid_product(int64_t product);
bool valid_level(int64_t level);  // 0 (none) .. kMaxReorderLevel

// Reads REORDER.LVL from the data directory of `files` (a missing file
// holds no levels). Returns an empty string, or why the levels cannot be
// read ("REORDER.LVL: damaged (...)", or the operating system's error).
std::string read_reorder_levels(platform::Files& files, ReorderLevels& levels);

// Writes the levels as REORDER.LVL, safely (see above). Returns an empty
// string or why it could not be written; REORDER.LVL is then as it was.
std::string write_reorder_levels(platform::Files& files, const ReorderLevels& levels);

// Reads the file, sets one product's level (0 removes it) and writes it
// back. Returns an empty string or why nothing was changed.
std::string change_reorder_level(platform::Files& files, int32_t product, int32_t level);

}  // namespace storage
