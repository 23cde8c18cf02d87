#pragma once
// Key images: the byte string a key stores for a record, built from the
// record's key fields so that an unsigned byte-by-byte comparison of two
// images gives the key order.
//
// Each component contributes its full field width, in component order:
//
//   STRING   the field's bytes; with key flag 0x20 the letters a..z become A..Z
//   DECIMAL  the packed bytes; negative (bit 7 of byte 0 set): every byte
//            inverted; otherwise bit 7 of byte 0 set
//   LONG     4 bytes, most significant first, top bit inverted
//   SHORT    2 bytes, most significant first, top bit inverted
//
// Records and record fields are little-endian (LONG, SHORT) as in the data
// file; images are big-endian so that memcmp orders them.

#include <cstdint>
#include <span>
#include <vector>

#include "storage/catalogue.h"

namespace storage {

using KeyImage = std::vector<uint8_t>;

// A byte of a STRING key component as a key with flag 0x20 (kKeyFoldCase)
// stores and compares it: the letters a..z as A..Z, every other byte as it
// is. Whatever compares text "as the keys do" (the tables' word search,
// invtool) asks this rule.
constexpr uint8_t fold_key_byte(uint8_t b) {
  return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 0x20) : b;
}

// Writes the image of `record` (the record bytes as in the record buffer) for
// `key` into `out`, which holds key.length bytes.
void build_key_image(const KeyDef& key, const uint8_t* record, uint8_t* out);
KeyImage key_image(const KeyDef& key, const uint8_t* record);

// True when every component of the image is empty: a string of blanks only,
// or a number that is zero. Empty images are not stored in a key whose flag
// 0x40 is clear.
bool key_image_is_empty(const KeyDef& key, std::span<const uint8_t> image);

// True when records with this image are left out of the key.
inline bool key_image_is_skipped(const KeyDef& key, std::span<const uint8_t> image) {
  return (key.flags & kKeyKeepEmpty) == 0 && key_image_is_empty(key, image);
}

}  // namespace storage
