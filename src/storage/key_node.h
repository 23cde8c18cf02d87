#pragma once
// Byte layout of key file pages: the 35-byte header in page 0 and the tree
// nodes in pages 1 and up. Shared by the key file, its rebuild and its
// checker. All integers are little-endian.
//
// Page p starts at byte p x 512.
//
// Header (page 0; the rest of the page is zero):
//   offset size content
//        0    4 page of the root node
//        4    4 number of entries in the key
//        8    4 highest page number in use
//       12    4 page of the last (rightmost) leaf
//       16    4 record number of the last entry in key order (0 if empty)
//       20    4 record number of the first entry in key order (0 if empty)
//       24    4 zero
//       28    1 key flags (0x10 duplicates, 0x20 case folded, 0x40 empty values kept)
//       29    1 maximum entries per node, M = 499 / (key length + 4)
//       30    1 number of key components
//       31    2 entry size, key length + 4
//       33    2 number of levels (1: the root is a leaf)
//
// Node (pages 1 and up):
//   offset size           content
//        0    1           number of entries (0 to M)
//        1    4           next node on the same level (0 = none)
//        5    4           previous node on the same level (0 = none)
//        9    4           parent node (0 for the root)
//       13    M x entry   entries, packed; unused space is zero
//
// Entry: a 4-byte number, then the key image. In a leaf the number is the
// record number; in an inner node it is a child's page, and the image is the
// highest image stored under that child.

#include <array>
#include <cstdint>
#include <cstring>

#include "storage/catalogue.h"

namespace storage {

inline constexpr int kKeyPageSize = 512;
inline constexpr int kKeyHeaderSize = 35;
inline constexpr int kNodeCountAt = 0;
inline constexpr int kNodeNextAt = 1;
inline constexpr int kNodePrevAt = 5;
inline constexpr int kNodeParentAt = 9;
inline constexpr int kNodeEntriesAt = 13;
inline constexpr int kNodeSpace = 499;  // room for entries: 512 - 13
inline constexpr int kEntryNumberSize = 4;
static_assert(kNodeEntriesAt == 1 + 3 * 4);
static_assert(kNodeEntriesAt + kNodeSpace == kKeyPageSize);
static_assert(kKeyHeaderSize == 7 * 4 + 3 * 1 + 2 * 2);

constexpr int key_entry_size(int key_length) { return key_length + kEntryNumberSize; }
constexpr int key_max_entries(int key_length) { return kNodeSpace / key_entry_size(key_length); }
static_assert(key_max_entries(4) == 62 && key_max_entries(30) == 14 && key_max_entries(24) == 17);

inline uint32_t get_u32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void put_u32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void put_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

struct KeyHeader {
  uint32_t root = 1;
  uint32_t entries = 0;
  uint32_t highest_page = 1;
  uint32_t last_leaf = 1;
  uint32_t last_record = 0;
  uint32_t first_record = 0;
  uint32_t reserved = 0;
  uint8_t flags = 0;
  uint8_t max_entries = 0;
  uint8_t components = 0;
  uint16_t entry_size = 0;
  uint16_t levels = 1;

  bool operator==(const KeyHeader&) const = default;
};

// The header of a new, empty key file for `key`.
inline KeyHeader empty_key_header(const KeyDef& key) {
  KeyHeader h;
  h.flags = key.flags;
  h.max_entries = static_cast<uint8_t>(key_max_entries(key.length));
  h.components = key.component_count;
  h.entry_size = static_cast<uint16_t>(key_entry_size(key.length));
  return h;
}

inline void encode_key_header(const KeyHeader& h, uint8_t* out) {
  put_u32(out + 0, h.root);
  put_u32(out + 4, h.entries);
  put_u32(out + 8, h.highest_page);
  put_u32(out + 12, h.last_leaf);
  put_u32(out + 16, h.last_record);
  put_u32(out + 20, h.first_record);
  put_u32(out + 24, h.reserved);
  out[28] = h.flags;
  out[29] = h.max_entries;
  out[30] = h.components;
  put_u16(out + 31, h.entry_size);
  put_u16(out + 33, h.levels);
}

inline KeyHeader decode_key_header(const uint8_t* in) {
  KeyHeader h;
  h.root = get_u32(in + 0);
  h.entries = get_u32(in + 4);
  h.highest_page = get_u32(in + 8);
  h.last_leaf = get_u32(in + 12);
  h.last_record = get_u32(in + 16);
  h.first_record = get_u32(in + 20);
  h.reserved = get_u32(in + 24);
  h.flags = in[28];
  h.max_entries = in[29];
  h.components = in[30];
  h.entry_size = get_u16(in + 31);
  h.levels = get_u16(in + 33);
  return h;
}

// One node page in memory, with accessors for the fields and entries. The
// entry size is passed in because it belongs to the key, not the page.
struct KeyNode {
  uint32_t page = 0;
  std::array<uint8_t, kKeyPageSize> bytes{};

  int count() const { return bytes[kNodeCountAt]; }
  uint32_t next() const { return get_u32(&bytes[kNodeNextAt]); }
  uint32_t prev() const { return get_u32(&bytes[kNodePrevAt]); }
  uint32_t parent() const { return get_u32(&bytes[kNodeParentAt]); }
  void set_count(int n) { bytes[kNodeCountAt] = static_cast<uint8_t>(n); }
  void set_next(uint32_t p) { put_u32(&bytes[kNodeNextAt], p); }
  void set_prev(uint32_t p) { put_u32(&bytes[kNodePrevAt], p); }
  void set_parent(uint32_t p) { put_u32(&bytes[kNodeParentAt], p); }

  uint8_t* entry(int i, int es) { return &bytes[kNodeEntriesAt + i * es]; }
  const uint8_t* entry(int i, int es) const { return &bytes[kNodeEntriesAt + i * es]; }
  uint32_t number(int i, int es) const { return get_u32(entry(i, es)); }
  const uint8_t* image(int i, int es) const { return entry(i, es) + kEntryNumberSize; }
  uint8_t* image(int i, int es) { return entry(i, es) + kEntryNumberSize; }
};

}  // namespace storage
