#include "storage/journal.h"

#include <algorithm>
#include <cstring>

#include "storage/chunk_writer.h"
#include "storage/crc32c.h"

namespace storage {
namespace {

constexpr char kMagic[8] = {'I', 'N', 'V', 'J', 'R', 'N', 'L', 0};
constexpr char kRecordMagic[4] = {'J', 'R', 'E', 'C'};
constexpr uint32_t kRecordHead = 28;  // before the ranges
constexpr uint32_t kRangeHead = 13;

void put_le(std::vector<uint8_t>& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t get_le(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool all_zero(const std::vector<uint8_t>& b, size_t from) {
  for (size_t i = from; i < b.size(); ++i)
    if (b[i]) return false;
  return true;
}

// The length of the whole record (signature, sane length, checksum) that
// starts at p with `left` bytes after it, or 0.
uint64_t whole_length(const uint8_t* p, size_t left) {
  if (left < kRecordHead + 4 || std::memcmp(p, kRecordMagic, 4) != 0) return 0;
  const uint64_t length = get_le(p + 4, 4);
  if (length < kRecordHead + 4 || length > left) return 0;
  return get_le(p + length - 4, 4) == crc32c(p, length - 4) ? length : 0;
}

// Reads the ranges of a whole record; false when they do not fill it exactly.
bool decode_ranges(const uint8_t* p, uint64_t length, std::vector<WriteRange>& ranges) {
  const uint64_t count = get_le(p + 24, 4);
  uint64_t r = kRecordHead;
  for (uint64_t i = 0; i < count; ++i) {
    if (r + kRangeHead > length - 4) return false;
    WriteRange range;
    range.file = p[r];
    range.offset = get_le(p + r + 1, 8);
    const uint64_t n = get_le(p + r + 9, 4);
    r += kRangeHead;
    if (n > length - 4 - r) return false;
    range.bytes.assign(p + r, p + r + n);
    r += n;
    ranges.push_back(std::move(range));
  }
  return r == length - 4;
}

// Whether a whole record of `generation` or a later one starts anywhere in
// b from `from` on.
bool record_from(const std::vector<uint8_t>& b, size_t from, uint64_t generation) {
  for (size_t i = from; i + kRecordHead + 4 <= b.size(); ++i) {
    const void* hit = std::memchr(b.data() + i, kRecordMagic[0], b.size() - i);
    if (!hit) return false;
    i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - b.data());
    if (whole_length(b.data() + i, b.size() - i) && get_le(b.data() + i + 8, 8) >= generation) return true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> encode_journal_header(const JournalHeader& h) {
  std::vector<uint8_t> b;
  for (char c : kMagic) b.push_back(static_cast<uint8_t>(c));
  put_le(b, h.version, 4);
  put_le(b, h.flags, 4);
  put_le(b, h.generation, 8);
  put_le(b, crc32c(b.data(), b.size()), 4);
  put_le(b, 0, 4);
  return b;
}

namespace {

// Hands the bytes of a record, all but its checksum, to put(bytes, count).
template <class Put>
void emit_record(uint64_t generation, uint64_t sequence, const std::vector<WriteRange>& ranges, Put&& put) {
  std::vector<uint8_t> head;
  for (char c : kRecordMagic) head.push_back(static_cast<uint8_t>(c));
  put_le(head, journal_record_length(ranges), 4);
  put_le(head, generation, 8);
  put_le(head, sequence, 8);
  put_le(head, ranges.size(), 4);
  put(head.data(), head.size());
  for (const WriteRange& r : ranges) {
    head.clear();
    head.push_back(r.file);
    put_le(head, r.offset, 8);
    put_le(head, r.size(), 4);
    put(head.data(), head.size());
    r.each_piece(put);
  }
}

}  // namespace

uint64_t journal_record_length(const std::vector<WriteRange>& ranges) {
  uint64_t length = kRecordHead + 4;
  for (const WriteRange& r : ranges) length += kRangeHead + r.size();
  return length;
}

std::vector<uint8_t> encode_journal_record(uint64_t generation, uint64_t sequence,
                                           const std::vector<WriteRange>& ranges) {
  std::vector<uint8_t> b;
  b.reserve(journal_record_length(ranges));
  emit_record(generation, sequence, ranges,
              [&b](const uint8_t* bytes, size_t count) { b.insert(b.end(), bytes, bytes + count); });
  put_le(b, crc32c(b.data(), b.size()), 4);
  return b;
}

int write_journal_record(platform::File& file, uint64_t offset, uint64_t generation, uint64_t sequence,
                         const std::vector<WriteRange>& ranges, uint64_t zeros) {
  std::vector<uint8_t> buffer;
  ChunkWriter out(file, offset, buffer, true);
  emit_record(generation, sequence, ranges,
              [&out](const uint8_t* bytes, size_t count) { out.put(bytes, count); });
  std::vector<uint8_t> crc;
  put_le(crc, out.crc(), 4);
  out.put(crc.data(), crc.size());
  out.put_zeros(zeros);
  return out.finish();
}

JournalContents read_journal(platform::File& file, int& error) {
  JournalContents c;
  error = 0;
  const uint64_t size = file.size(error);
  if (error) return c;
  std::vector<uint8_t> b(size);
  if (size) {
    platform::IoResult r = file.read_at(0, b.data(), b.size());
    if ((error = r.error)) return c;
    b.resize(r.bytes);
  }
  if (b.size() < kJournalHeaderLength) {
    // Created, but cut off before its header was whole: no change had
    // started (each waits for the header's flush), so there is nothing to
    // replay.
    c.trusted = all_zero(b, 0) || std::memcmp(b.data(), kMagic, std::min<size_t>(b.size(), 8)) == 0;
    c.end = kJournalHeaderLength;
    return c;
  }
  if (std::memcmp(b.data(), kMagic, 8) != 0) return c;
  if (get_le(b.data() + 24, 4) != crc32c(b.data(), 24)) return c;
  c.header.version = static_cast<uint32_t>(get_le(b.data() + 8, 4));
  c.header.flags = static_cast<uint32_t>(get_le(b.data() + 12, 4));
  c.header.generation = get_le(b.data() + 16, 8);
  if (c.header.version != kJournalVersion) return c;

  size_t at = kJournalHeaderLength;
  for (uint64_t sequence = 1; at < b.size(); ++sequence) {
    const uint8_t* p = b.data() + at;
    const uint64_t length = whole_length(p, b.size() - at);
    if (!length || get_le(p + 8, 8) != c.header.generation || get_le(p + 16, 8) != sequence) break;
    std::vector<WriteRange> ranges;
    if (!decode_ranges(p, length, ranges)) return c;  // the checksum holds but the ranges do not fit: damage
    c.records.push_back(std::move(ranges));
    at += length;
  }
  // The journal ends here. Zeros, a torn write or what earlier generations
  // left may follow; a whole record of this generation (or a later one)
  // means a record before it was damaged.
  if (record_from(b, at, c.header.generation)) return c;
  c.trusted = true;
  c.end = at;
  return c;
}

}  // namespace storage
