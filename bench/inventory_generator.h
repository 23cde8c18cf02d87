#pragma once
// Generated inventory rows for benchmarks: deterministic (fixed seed), one
// row per index, so that our files and a reference database get the same
// data. About a tenth of the descriptions repeat an earlier one, categories
// and locations come from a few thousand distinct values each, letters are
// in mixed case, and product numbers are unique (a permutation of the
// indexes spread over 1..9,999,999).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cached_files.h"
#include "storage/catalogue.h"
#include "storage/record.h"

namespace bench {

inline constexpr uint32_t kInventoryRows = 1'000'000;

// The read cache's budget for a benchmark run: INV_CACHE in megabytes (0: no
// cache), else the program's default.
inline uint64_t cache_budget() {
  const char* mb = std::getenv("INV_CACHE");
  return mb && *mb ? std::strtoull(mb, nullptr, 10) << 20 : platform::CachedFiles::kDefaultBudget;
}
inline constexpr uint32_t kCategories = 3'000;
inline constexpr uint32_t kLocations = 5'000;
inline constexpr uint32_t kVendors = 2'000;

struct InventoryRow {
  int32_t product_no = 0;
  std::string category, serial, desc1, desc2, desc3;
  int32_t quantity = 0;
  int64_t price_cents = 0;
  std::string vendor, location;
  int32_t date = 0;  // day number
};

class InventoryGenerator {
 public:
  explicit InventoryGenerator(uint64_t seed = 0x1A2B3C4D5E6F7788ull) : seed_(seed) {}

  // Row i of 0..kInventoryRows-1 (any i below 9,999,991 gives a unique
  // product number).
  InventoryRow row(uint32_t i) const {
    InventoryRow r;
    r.product_no = static_cast<int32_t>((uint64_t{i} * 7'654'321u + 12'345u) % kProductSpace) + 1;
    r.category = category(static_cast<uint32_t>(mix(i, 1) % kCategories));
    r.serial = "SN-" + std::to_string(mix(i, 2) % 1'000'000'000'000ull);
    uint64_t d = mix(i, 3);
    uint32_t base = (d % 10 == 0 && i > 0) ? static_cast<uint32_t>((d / 10) % i) : i;
    r.desc1 = description(base);
    r.desc2 = cased("detail " + std::to_string(mix(i, 4) % 100'000), mix(i, 5));
    r.desc3 = (mix(i, 6) % 3 == 0) ? std::string() : cased("note " + word(mix(i, 7)), mix(i, 8));
    r.quantity = static_cast<int32_t>(mix(i, 9) % 10'000);
    r.price_cents = static_cast<int64_t>(mix(i, 10) % 10'000'000);  // up to 99,999.99
    r.vendor = vendor(static_cast<uint32_t>(mix(i, 11) % kVendors));
    r.location = location(static_cast<uint32_t>(mix(i, 12) % kLocations));
    r.date = static_cast<int32_t>(40'000 + mix(i, 13) % 60'000);
    return r;
  }

  std::string category(uint32_t c) const {
    return cased(word(mix(c, 21)).substr(0, 6) + std::to_string(c), mix(c, 22));
  }
  std::string location(uint32_t l) const {
    return cased("aisle " + std::to_string(l / 50) + " bin " + std::to_string(l % 50), mix(l, 31));
  }
  std::string vendor(uint32_t v) const {
    return cased(word(mix(v, 41)) + " supply " + std::to_string(v), mix(v, 42));
  }

  // Record number n (1-based) of a file filled with rows 0, 1, 2 ...
  std::vector<uint8_t> record(uint32_t n) const {
    storage::Record rec(storage::INVENTRY);
    fill(n - 1, rec);
    return {rec.bytes().begin(), rec.bytes().end()};
  }

  // Rows 0..count-1 as records in one block, record n (1-based) at
  // (n - 1) x record length.
  std::vector<uint8_t> records(uint32_t count) const {
    storage::Record rec(storage::INVENTRY);
    const size_t length = storage::INVENTRY.record_length;
    std::vector<uint8_t> all(size_t{count} * length);
    for (uint32_t i = 0; i < count; ++i) {
      fill(i, rec);
      std::memcpy(all.data() + size_t{i} * length, rec.bytes().data(), length);
    }
    return all;
  }

  // Fills a record buffer of INVENTRY with row i.
  void fill(uint32_t i, storage::Record& rec) const {
    InventoryRow r = row(i);
    rec.clear();
    storage::pack_decimal_scaled(rec.field_bytes(storage::INV_PRODUCT_NO).data(), 7, 0, r.product_no);
    rec.set_string(storage::INV_CATEGORY, r.category);
    rec.set_string(storage::INV_SERIAL_NO, r.serial);
    rec.set_string(storage::INV_PROD_DESC1, r.desc1);
    rec.set_string(storage::INV_PROD_DESC2, r.desc2);
    rec.set_string(storage::INV_PROD_DESC3, r.desc3);
    storage::pack_decimal_scaled(rec.field_bytes(storage::INV_QUANTITY).data(), 7, 0, r.quantity);
    storage::pack_decimal_scaled(rec.field_bytes(storage::INV_PURCH_PRICE).data(), 7, 2, r.price_cents);
    rec.set_string(storage::INV_VENDOR, r.vendor);
    rec.set_string(storage::INV_LOCATION, r.location);
    rec.set_long(storage::INV_DATE_PURCH, r.date);
  }

 private:
  static constexpr uint64_t kProductSpace = 9'999'991;  // prime: i -> a*i+b mod p is a permutation

  uint64_t mix(uint64_t i, uint64_t stream) const {  // splitmix64 of (seed, stream, i)
    uint64_t z = seed_ + stream * 0x9E3779B97F4A7C15ull + i * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static std::string word(uint64_t h) {
    static constexpr const char* kWords[] = {"bolt",   "washer",  "bracket", "hinge",  "panel",  "cable",
                                             "switch", "relay",   "gasket",  "spring", "valve",  "sensor",
                                             "filter", "bearing", "clamp",   "lamp",   "socket", "fuse"};
    return kWords[h % (sizeof kWords / sizeof kWords[0])];
  }
  // Upper-cases each letter when its bit of h is set.
  static std::string cased(std::string s, uint64_t h) {
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] >= 'a' && s[i] <= 'z' && (h >> (i % 64)) & 1) s[i] = static_cast<char>(s[i] - 32);
    return s;
  }
  std::string description(uint32_t i) const {
    return cased(word(mix(i, 51)) + " " + word(mix(i, 52)) + " " + std::to_string(mix(i, 53) % 10'000'000),
                 mix(i, 54));
  }

  uint64_t seed_;
};

}  // namespace bench
