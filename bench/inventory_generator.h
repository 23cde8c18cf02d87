#pragma once
// Generates INVENTRY.DAT records for benchmarks: deterministic for a seed,
// with unique product numbers, thousands of distinct categories and
// locations, about 10% repeated descriptions and mixed-case text.

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "storage/catalogue.h"

namespace bench {

class InventoryGenerator {
 public:
  explicit InventoryGenerator(uint32_t seed = 20240611, int categories = 3000, int locations = 5000)
      : rng_(seed) {
    for (int i = 0; i < categories; ++i) categories_.push_back(word(4, 8) + "-" + std::to_string(i % 1000));
    for (int i = 0; i < locations; ++i)
      locations_.push_back("Aisle " + std::to_string(i / 100) + " Bin " + word(3, 6) +
                           std::to_string(i % 100));
    for (int i = 0; i < 2000; ++i) popular_.push_back(sentence());
  }

  // Record number `n` (1-based) of `count`: product numbers are a permutation
  // of 1000000 + 0..8999999, so they never repeat.
  std::vector<uint8_t> record(uint32_t n) {
    using namespace storage;
    std::vector<uint8_t> r(INVENTRY.record_length, ' ');
    put_decimal(r.data() + INV_PRODUCT_NO.offset, 4, 1000000 + (uint64_t{n} * 7919 + 13) % 9000000);
    put_text(r, INV_CATEGORY, categories_[rng_() % categories_.size()]);
    put_text(r, INV_SERIAL_NO, std::string("SN") += std::to_string(rng_()));
    put_text(r, INV_PROD_DESC1, rng_() % 10 == 0 ? popular_[rng_() % popular_.size()] : sentence());
    put_text(r, INV_PROD_DESC2, sentence());
    put_decimal(r.data() + INV_QUANTITY.offset, 4, rng_() % 5000);
    put_decimal(r.data() + INV_PURCH_PRICE.offset, 5, rng_() % 10000000);
    put_text(r, INV_VENDOR, word(5, 15));
    put_text(r, INV_LOCATION, locations_[rng_() % locations_.size()]);
    uint32_t day = 36528 + rng_() % 30000;
    std::memcpy(r.data() + INV_DATE_PURCH.offset, &day, 4);
    return r;
  }

  // `count` records in one block, record n at (n - 1) x record length.
  std::vector<uint8_t> records(uint32_t count) {
    std::vector<uint8_t> all;
    all.reserve(size_t{count} * storage::INVENTRY.record_length);
    for (uint32_t n = 1; n <= count; ++n) {
      std::vector<uint8_t> r = record(n);
      all.insert(all.end(), r.begin(), r.end());
    }
    return all;
  }

 private:
  std::string word(int min, int max) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
    int n = min + static_cast<int>(rng_() % (max - min + 1));
    std::string w;
    for (int i = 0; i < n; ++i) {
      char c = kLetters[rng_() % 26];
      if (rng_() % 3 == 0) c = static_cast<char>(c - 0x20);
      w += c;
    }
    return w;
  }
  std::string sentence() {
    std::string s = word(3, 9);
    while (s.size() < 24) {
      s += ' ';
      s += word(2, 8);
    }
    return s.substr(0, 30);
  }
  static void put_text(std::vector<uint8_t>& r, const storage::FieldDef& f, const std::string& text) {
    std::memcpy(r.data() + f.offset, text.data(), std::min<size_t>(text.size(), f.length));
  }
  // Positive packed decimal of `bytes` bytes (sign nibble 0, digits after it).
  static void put_decimal(uint8_t* out, int bytes, uint64_t value) {
    std::memset(out, 0, bytes);
    for (int nibble = bytes * 2 - 1; nibble >= 1 && value; --nibble, value /= 10) {
      uint8_t d = static_cast<uint8_t>(value % 10);
      out[nibble / 2] |= nibble % 2 ? d : static_cast<uint8_t>(d << 4);
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> categories_;
  std::vector<std::string> locations_;
  std::vector<std::string> popular_;
};

}  // namespace bench
