#pragma once
// Helpers shared by the key file tests: an in-memory world, records and
// images for a few keys, and walks over a key file.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/test_world.h"
#include "storage/halt.h"
#include "storage/key_check.h"
#include "storage/key_file.h"
#include "storage/key_image.h"
#include "storage/key_rebuild.h"

namespace storage::key_test {

// A wide string key, so that nodes hold only M = 499 / 94 = 5 entries and
// small tests grow deep trees.
inline constexpr FieldDef TST_WIDE{FileId::kInventory, 1, FieldType::kString, "TST:WIDE", 0, 90, 0, 0};
inline constexpr KeyDef TST_WIDE_KEY{FileId::kInventory,  1, "TST:WIDE", kKeyFoldCase | kKeyDuplicates, 90, 1,
                                     {&TST_WIDE, nullptr}};

// A fresh world (platform/test_world.h) with a silent halt handler.
class KeyWorld : public ::testing::Test {
 protected:
  KeyWorld() {
    set_halt_handler([](const storage::ProgramHalt&) {});
  }

  platform::TestWorld world_;
  platform::MemoryFiles& files_ = world_.files;

  std::vector<std::string> check(const std::string& path, const KeyDef& key) {
    int error = 0;
    auto file = files_.open(path, platform::Access::kReadOnly, error);
    if (!file) return {"cannot open " + path};
    return check_key_file(*file, key);
  }
};

// A record holding `text` from the key's first component on (blank padded).
inline std::vector<uint8_t> text_record(const KeyDef& key, const std::string& text) {
  std::vector<uint8_t> r(kMaxRecordLength, ' ');
  const size_t at = key.components[0]->offset;
  std::memcpy(r.data() + at, text.data(), std::min<size_t>(text.size(), key.length));
  return r;
}

// A record of INVENTRY.DAT whose product number is `n` (DECIMAL(7,0)).
inline std::vector<uint8_t> product_record(long n) {
  std::vector<uint8_t> r(INVENTRY.record_length, ' ');
  unsigned long m = n < 0 ? -n : n;
  uint8_t packed[4] = {};
  for (int nibble = 7; nibble >= 1 && m; --nibble, m /= 10) {
    int d = static_cast<int>(m % 10);
    packed[nibble / 2] |= static_cast<uint8_t>(nibble % 2 ? d : d << 4);
  }
  if (n < 0) packed[0] |= 0x80;
  std::memcpy(r.data(), packed, 4);
  return r;
}

inline KeyImage text_image(const KeyDef& key, const std::string& text) {
  return key_image(key, text_record(key, text).data());
}
inline KeyImage product_image(long n) { return key_image(INV_PROD_NO, product_record(n).data()); }

using Entry = std::pair<KeyImage, uint32_t>;

// Every entry of the key in key order, by first() and next().
inline std::vector<Entry> walk_forward(KeyFile& keys) {
  std::vector<Entry> out;
  KeyPosition pos;
  for (bool ok = keys.first(pos); ok; ok = keys.next(pos)) out.emplace_back(pos.image, pos.record);
  return out;
}

// The entry counts of the leaves, left to right, read from the pages.
inline std::vector<int> leaf_counts(platform::MemoryFiles& files, const std::string& path,
                                    const KeyFile& keys) {
  const std::vector<uint8_t>& bytes = files.bytes(path);
  uint32_t page = keys.header().root;
  for (int level = 1; level < keys.header().levels; ++level)
    page = get_u32(&bytes[page * kKeyPageSize + kNodeEntriesAt]);
  std::vector<int> counts;
  while (page != 0 && counts.size() < 100000) {
    counts.push_back(bytes[page * kKeyPageSize + kNodeCountAt]);
    page = get_u32(&bytes[page * kKeyPageSize + kNodeNextAt]);
  }
  return counts;
}

// Records held in memory, handed out in record-number order.
class MapSource : public RecordSource {
 public:
  explicit MapSource(const std::map<uint32_t, std::vector<uint8_t>>& records)
      : it_(records.begin()), end_(records.end()) {}
  bool next(uint32_t& number, const uint8_t*& record) override {
    if (it_ == end_) return false;
    number = it_->first;
    record = it_->second.data();
    ++it_;
    return true;
  }

 private:
  std::map<uint32_t, std::vector<uint8_t>>::const_iterator it_, end_;
};

}  // namespace storage::key_test
