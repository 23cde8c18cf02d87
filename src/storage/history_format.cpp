/*
 * Encodes and decodes the history and index layouts of history.h. HistoryReader reads entries back
 * through one buffered window of the file. Encoders append little-endian fields to a byte vector.
 * Decoders check the magic, the version and the CRC-32C before they fill in any field.
 * HistoryReader::read validates the entry at an offset and hands back the offset of the next one,
 * which lets a caller walk entries one after another or jump along a back chain.
 */
#include "storage/history_format.h"

#include <algorithm>
#include <cstring>

#include "storage/crc32c.h"

namespace storage {
namespace {

constexpr char kMagic[8] = {'I', 'N', 'V', 'H', 'I', 'S', 'T', 0};
constexpr char kIndexMagic[8] = {'I', 'N', 'V', 'H', 'I', 'D', 'X', 0};
// Read-ahead for a scan in file order, and the chunk size when checking a zero tail.
constexpr size_t kScanBuffer = size_t{1} << 20;
constexpr size_t kProbe = 1024;  // read at once for a single entry: most entries fit

void put_le(std::vector<uint8_t>& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void set_le(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Reads `bytes` bytes little-endian, with p[0] least significant.
uint64_t get_le(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Covers the length field and bytes 8 to the end, skipping the checksum field itself. The CRC of
// the first four bytes is passed on into the CRC of the rest. length must be at least 8; both
// callers pass an entry of at least the entry head.
uint32_t entry_crc(const uint8_t* entry, size_t length) {
  return crc32c(entry + 8, length - 8, crc32c(entry, 4));
}

}  // namespace

// Magic 8 + version 4 + zero 4 + identity 8 + base 8 gives 32 bytes. The CRC covers those, then
// four zero bytes make the 40-byte header.
std::vector<uint8_t> encode_history_header(uint64_t identity, uint64_t base) {
  std::vector<uint8_t> b(kMagic, kMagic + sizeof kMagic);
  put_le(b, kHistoryVersion, 4);
  put_le(b, 0, 4);
  put_le(b, identity, 8);
  put_le(b, base, 8);
  put_le(b, crc32c(b.data(), b.size()), 4);
  put_le(b, 0, 4);
  return b;
}

// bytes must hold at least 36 bytes. On false, identity and base are left unchanged.
bool decode_history_header(const uint8_t* bytes, uint64_t& identity, uint64_t& base) {
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || get_le(bytes + 8, 4) != kHistoryVersion ||
      get_le(bytes + 32, 4) != crc32c(bytes, 32))
    return false;
  identity = get_le(bytes + 16, 8);
  base = get_le(bytes + 24, 8);
  return true;
}

// drawn is static, so each call in a run mixes in a new count. A result of 0 is turned into 1, so
// an identity is never 0.
uint64_t new_history_identity(int64_t now) {
  static uint64_t drawn = 0;
  // Time and a count of identities drawn in this run, mixed: two histories
  // started in the same second still differ.
  uint64_t x = static_cast<uint64_t>(now) * 0x9E3779B97F4A7C15u ^ ++drawn * 0xC2B2AE3D27D4EB4Fu ^
               reinterpret_cast<uintptr_t>(&drawn);
  x ^= x >> 31;
  return x == 0 ? 1 : x;
}

// The fields fill 40 bytes and the CRC fills 40-43. resize then pads with zeros to the 64-byte
// header.
std::vector<uint8_t> encode_history_index_header(const HistoryIndexHeader& h) {
  std::vector<uint8_t> b(kIndexMagic, kIndexMagic + sizeof kIndexMagic);
  put_le(b, kHistoryVersion, 4);
  put_le(b, 0, 4);
  put_le(b, h.identity, 8);
  put_le(b, h.end, 8);
  put_le(b, h.last_sequence, 8);
  put_le(b, crc32c(b.data(), b.size()), 4);
  b.resize(kHistoryIndexHeaderLength, 0);
  return b;
}

// h is left unchanged when the magic, version or checksum fails.
bool decode_history_index_header(const uint8_t* bytes, HistoryIndexHeader& h) {
  if (std::memcmp(bytes, kIndexMagic, sizeof kIndexMagic) != 0 || get_le(bytes + 8, 4) != kHistoryVersion ||
      get_le(bytes + 40, 4) != crc32c(bytes, 40))
    return false;
  h.identity = get_le(bytes + 16, 8);
  h.end = get_le(bytes + 24, 8);
  h.last_sequence = get_le(bytes + 32, 8);
  return true;
}

namespace {

// Texts longer than 65535 bytes are cut to fit their 2-byte length fields. Both the length and the
// encoder use this, so they agree.
size_t text_length(const std::string& s) { return std::min<size_t>(s.size(), 65535); }

}  // namespace

// For example, with user "clerk" (5), a 10-byte command, no reason, and 100 bytes each before and
// after, the length is kHistoryEntryHead + 5 + 10 + 0 + 200.
uint64_t history_entry_length(const HistoryEntry& e) {
  return kHistoryEntryHead + text_length(e.user) + text_length(e.command) + text_length(e.reason) +
         e.before.size() + e.after.size();
}

// out may already hold other bytes. at marks this entry's start, so the checksum is patched in
// relative to it. previous is the back-chain offset of the record's prior entry.
void encode_history_entry(const HistoryEntry& e, uint64_t previous, std::vector<uint8_t>& out) {
  const size_t at = out.size();
  const uint64_t length = history_entry_length(e);
  put_le(out, length, 4);
  put_le(out, 0, 4);  // the checksum, once the rest is there
  put_le(out, e.sequence, 8);
  put_le(out, static_cast<uint64_t>(e.utc_seconds), 8);
  put_le(out, previous, 8);
  put_le(out, e.record, 4);
  put_le(out, e.count, 4);
  out.push_back(static_cast<uint8_t>(e.op));
  out.push_back(0);
  put_le(out, text_length(e.user), 2);
  put_le(out, text_length(e.command), 2);
  put_le(out, text_length(e.reason), 2);
  put_le(out, e.before.size(), 4);
  put_le(out, e.after.size(), 4);
  for (const std::string* s : {&e.user, &e.command, &e.reason})
    out.insert(out.end(), s->begin(), s->begin() + static_cast<long>(text_length(*s)));
  out.insert(out.end(), e.before.begin(), e.before.end());
  out.insert(out.end(), e.after.begin(), e.after.end());
  // out.data() is taken only now, because the inserts above may have moved the buffer.
  set_le(out.data() + at + 4, entry_crc(out.data() + at, length), 4);
}

// Returns count bytes at offset, or null if they pass the known length or cannot be read. The
// buffer is refilled only when it does not already cover the range. The pointer lasts until the
// next call. The check uses count > length_ - offset so that offset + count cannot overflow.
const uint8_t* HistoryReader::bytes(uint64_t offset, size_t count, size_t ahead) {
  if (offset > length_ || count > length_ - offset) return nullptr;
  if (offset >= buffer_at_ && offset + count <= buffer_at_ + buffer_.size())
    return buffer_.data() + (offset - buffer_at_);
  // For example, offset 1000, count 56, ahead 1 MiB and length_ 5000 read 4000 bytes: the request
  // is clipped to the file's end.
  const size_t want = static_cast<size_t>(std::min<uint64_t>(std::max(count, ahead), length_ - offset));
  buffer_.resize(want);
  buffer_at_ = offset;
  const platform::IoResult r = file_.read_at(offset, buffer_.data(), want);
  if (r.error || r.bytes < count) {
    error_ = r.error;
    buffer_.clear();
    if (!r.error) length_ = offset + r.bytes;  // the file is shorter than it was
    return nullptr;
  }
  // Keeps only the bytes actually read, which are at least count.
  buffer_.resize(r.bytes);
  return buffer_.data();
}

// Reads kProbe bytes, so the first entries can come from the same buffer.
bool HistoryReader::header(uint64_t& identity, uint64_t& base) {
  const uint8_t* p = bytes(0, kHistoryHeaderLength, kProbe);
  return p && decode_history_header(p, identity, base);
}

// Only an offset exactly at length_ is the end. An offset past it fails in bytes and is reported
// as cut short.
HistoryReader::Got HistoryReader::read(uint64_t offset, HistoryEntry& e, uint64_t& previous, uint64_t& next) {
  if (offset == length_) return Got::kEnd;
  // A scan reads ahead a megabyte; a single entry (a back chain) less.
  const bool in_order = offset == buffer_at_ + buffer_.size() || (offset >= buffer_at_ && !buffer_.empty());
  const size_t ahead = in_order ? kScanBuffer : kProbe;
  auto damaged = [&](const char* what) {
    why_ = "damaged history entry at offset " + std::to_string(offset) + ": " + what;
    return Got::kDamaged;
  };
  // Zeros from here to the file's end are room the file grew by: the end.
  if (const uint8_t* first = bytes(offset, 4, ahead); first && get_le(first, 4) == 0) {
    for (uint64_t at = offset; at < length_;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(kScanBuffer, length_ - at));
      const uint8_t* z = bytes(at, n, n);
      if (!z) return error_ ? Got::kError : damaged("cut short");
      if (std::any_of(z, z + n, [](uint8_t b) { return b != 0; })) return damaged("impossible length");
      at += n;
    }
    return Got::kEnd;
  }
  const uint8_t* head = bytes(offset, kHistoryEntryHead, ahead);
  if (!head) return error_ ? Got::kError : damaged("cut short");
  const uint64_t length = get_le(head, 4);
  if (length < kHistoryEntryHead || length > kHistoryEntryMost) return damaged("impossible length");
  // A length that runs past the file's end is a torn tail.
  if (length > length_ - offset) return damaged("cut short");
  const uint64_t texts = get_le(head + 42, 2) + get_le(head + 44, 2) + get_le(head + 46, 2);
  const uint64_t records = get_le(head + 48, 4) + get_le(head + 52, 4);
  // The three text lengths and the two record lengths must sum to the entry length before the
  // whole entry is read and checksummed.
  if (kHistoryEntryHead + texts + records != length) return damaged("lengths do not add up");
  // May read again when the entry crosses the buffer's end.
  const uint8_t* p = bytes(offset, static_cast<size_t>(length), ahead);
  if (!p) return error_ ? Got::kError : damaged("cut short");
  if (get_le(p + 4, 4) != entry_crc(p, static_cast<size_t>(length))) return damaged("checksum");
  const uint8_t op = p[40];
  if (op < static_cast<uint8_t>(HistoryOp::kAdd) || op > static_cast<uint8_t>(HistoryOp::kDelete))
    return damaged("unknown operation");
  e.sequence = get_le(p + 8, 8);
  e.utc_seconds = static_cast<int64_t>(get_le(p + 16, 8));
  previous = get_le(p + 24, 8);
  e.record = static_cast<uint32_t>(get_le(p + 32, 4));
  e.count = static_cast<uint32_t>(get_le(p + 36, 4));
  e.op = static_cast<HistoryOp>(op);
  e.offset = offset;
  // at steps through user, command, reason, before and after in their layout order; the sums
  // checked above keep it within the entry.
  const uint8_t* at = p + kHistoryEntryHead;
  auto take_text = [&](std::string& s, uint64_t n) {
    s.assign(reinterpret_cast<const char*>(at), static_cast<size_t>(n));
    at += n;
  };
  take_text(e.user, get_le(p + 42, 2));
  take_text(e.command, get_le(p + 44, 2));
  take_text(e.reason, get_le(p + 46, 2));
  const uint64_t before = get_le(p + 48, 4);
  e.before.assign(at, at + before);
  at += before;
  e.after.assign(at, at + get_le(p + 52, 4));
  // The caller passes next as the offset of the following read.
  next = offset + length;
  return Got::kEntry;
}

}  // namespace storage
