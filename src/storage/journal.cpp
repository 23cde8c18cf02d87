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

namespace {

constexpr size_t kPiece = ChunkWriter::kChunk;

// Reads a file forward from one offset to a limit through a buffer of
// kPiece bytes, keeping the CRC-32C of every byte read.
class Stream {
 public:
  Stream(platform::File& file, uint64_t from, uint64_t to) : file_(file), at_(from), to_(to) {}

  uint64_t left() const { return to_ - at_ + (length_ - used_); }
  int error() const { return error_; }
  uint32_t crc() const { return crc_; }

  // The next `count` bytes into `out`; false when they are not there.
  bool read(uint8_t* out, size_t count) {
    return pass(count, [&out](const uint8_t* bytes, size_t n) {
      std::memcpy(out, bytes, n);
      out += n;
    });
  }
  // Hands the next `count` bytes to piece(bytes, n) in pieces; false when
  // they are not there.
  template <class Piece>
  bool pass(uint64_t count, Piece&& piece) {
    while (count > 0) {
      if (used_ == length_ && !fill()) return false;
      const size_t n = static_cast<size_t>(std::min<uint64_t>(count, length_ - used_));
      crc_ = crc32c(buffer_.data() + used_, n, crc_);
      piece(buffer_.data() + used_, n);
      used_ += n;
      count -= n;
    }
    return true;
  }

 private:
  bool fill() {
    if (at_ >= to_ || error_) return false;
    buffer_.resize(kPiece);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, to_ - at_));
    const platform::IoResult r = file_.read_at(at_, buffer_.data(), n);
    if ((error_ = r.error) || r.bytes == 0) return false;
    at_ += r.bytes;
    used_ = 0;
    length_ = r.bytes;
    return true;
  }

  platform::File& file_;
  uint64_t at_;
  uint64_t to_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  size_t length_ = 0;
  uint32_t crc_ = 0;
  int error_ = 0;
};

struct RecordHead {
  uint64_t length = 0;
  uint64_t generation = 0;
  uint64_t sequence = 0;
};

// The head of a record that may start at `at` (signature and a length that
// fits between its head and the file's end), or false.
bool read_head(platform::File& file, uint64_t at, uint64_t size, RecordHead& head, int& error) {
  uint8_t b[kRecordHead];
  if (size < at || size - at < kRecordHead + 4) return false;
  const platform::IoResult r = file.read_at(at, b, sizeof b);
  if ((error = r.error) || r.bytes < sizeof b || std::memcmp(b, kRecordMagic, 4) != 0) return false;
  head.length = get_le(b + 4, 4);
  head.generation = get_le(b + 8, 8);
  head.sequence = get_le(b + 16, 8);
  return head.length >= kRecordHead + 4 && head.length <= size - at;
}

// Walks the ranges of the record of `length` bytes at `at`: each range's
// place to on_range(file, offset, length), its bytes to
// on_bytes(file, offset, bytes, count). Returns whether the ranges fill the
// record exactly (`shaped`) and whether its checksum holds (the result).
template <class OnRange, class OnBytes>
bool walk_record(platform::File& file, uint64_t at, uint64_t length, bool& shaped, int& error,
                 OnRange&& on_range, OnBytes&& on_bytes) {
  Stream in(file, at, at + length - 4);
  uint8_t head[kRecordHead];
  shaped = in.read(head, sizeof head);
  const uint64_t count = get_le(head + 24, 4);
  for (uint64_t i = 0; shaped && i < count; ++i) {
    uint8_t rh[kRangeHead];
    if (in.left() < kRangeHead || !in.read(rh, sizeof rh)) {
      shaped = false;
      break;
    }
    const uint8_t target = rh[0];
    const uint64_t offset = get_le(rh + 1, 8);
    const uint64_t n = get_le(rh + 9, 4);
    if (n > in.left()) {
      shaped = false;
      break;
    }
    on_range(target, offset, n);
    uint64_t done = 0;
    in.pass(n, [&](const uint8_t* bytes, size_t k) {
      on_bytes(target, offset + done, bytes, k);
      done += k;
    });
  }
  if (shaped && in.left() != 0) shaped = false;
  in.pass(in.left(), [](const uint8_t*, size_t) {});  // the rest, for the checksum
  uint8_t stored[4];
  const platform::IoResult r = file.read_at(at + length - 4, stored, sizeof stored);
  error = in.error() ? in.error() : r.error;
  return !error && r.bytes == sizeof stored && get_le(stored, 4) == in.crc();
}

// Whether the record whose head says `length` at `at` is whole.
bool whole_at(platform::File& file, uint64_t at, uint64_t length, int& error) {
  Stream in(file, at, at + length - 4);
  in.pass(length - 4, [](const uint8_t*, size_t) {});
  uint8_t stored[4];
  const platform::IoResult r = file.read_at(at + length - 4, stored, sizeof stored);
  error = in.error() ? in.error() : r.error;
  return !error && in.left() == 0 && r.bytes == sizeof stored && get_le(stored, 4) == in.crc();
}

// Calls found(at, head) for each place from `from` on where a record head
// with a sane length starts; found() returns false to stop. Reads a piece at
// a time, so any length of file costs a buffer.
template <class Found>
void each_head(platform::File& file, uint64_t from, uint64_t size, int& error, Found&& found) {
  std::vector<uint8_t> b;
  for (uint64_t at = from; at < size && !error;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, size - at));
    b.resize(n);
    const platform::IoResult r = file.read_at(at, b.data(), n);
    if ((error = r.error) || r.bytes == 0) return;
    b.resize(r.bytes);
    for (size_t i = 0; i < b.size();) {
      const void* hit = std::memchr(b.data() + i, kRecordMagic[0], b.size() - i);
      if (!hit) break;
      i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - b.data());
      RecordHead head;
      if (read_head(file, at + i, size, head, error) && !found(at + i, head)) return;
      if (error) return;
      ++i;
    }
    at += b.size();
  }
}

// Whether a whole record of `generation` or a later one starts anywhere from
// `from` on. Checking a candidate's checksum costs its length; a file that
// would cost more than a few times its own length is taken as damaged.
bool record_from(platform::File& file, uint64_t from, uint64_t size, uint64_t generation, int& error) {
  bool found = false;
  uint64_t budget = 2 * size + (uint64_t{64} << 20);
  each_head(file, from, size, error, [&](uint64_t at, const RecordHead& head) {
    if (head.generation < generation) return true;
    if (head.length > budget) {
      found = true;
      return false;
    }
    budget -= head.length;
    found = whole_at(file, at, head.length, error);
    return !found && !error;
  });
  return found;
}

// The bytes a header's first eight bytes hold while it is being written:
// zeros, or the signature's.
bool header_begun(const uint8_t* b, size_t n) {
  for (size_t i = 0; i < std::min<size_t>(n, sizeof kMagic); ++i)
    if (b[i] != 0 && b[i] != static_cast<uint8_t>(kMagic[i])) return false;
  return true;
}

}  // namespace

JournalContents read_journal(platform::File& file, int& error, JournalCheck* check) {
  JournalContents c;
  error = 0;
  const uint64_t size = std::min(file.size(error), kJournalReach);
  if (error) return c;
  uint8_t h[kJournalHeaderLength] = {};
  const platform::IoResult r = file.read_at(0, h, std::min<uint64_t>(size, sizeof h));
  if ((error = r.error)) return c;
  const bool whole_header =
      r.bytes == sizeof h && std::memcmp(h, kMagic, 8) == 0 && get_le(h + 24, 4) == crc32c(h, 24);
  if (!whole_header) {
    // Created, but cut off before its header was whole: no change had
    // started (each waits for the header's flush), so there is nothing to
    // replay, whatever the file's length. Anything else (the bare marker of
    // earlier versions, a record behind a broken header) is not trusted.
    if (!header_begun(h, r.bytes) || record_from(file, 0, size, 0, error) || error) return c;
    c.trusted = c.blank = true;
    c.end = kJournalHeaderLength;
    return c;
  }
  c.header.version = static_cast<uint32_t>(get_le(h + 8, 4));
  c.header.flags = static_cast<uint32_t>(get_le(h + 12, 4));
  c.header.generation = get_le(h + 16, 8);
  if (c.header.version != kJournalVersion) return c;

  uint64_t at = kJournalHeaderLength;
  for (uint64_t sequence = 1;; ++sequence) {
    RecordHead head;
    if (!read_head(file, at, size, head, error) || head.generation != c.header.generation ||
        head.sequence != sequence)
      break;
    if (check) check->begin_record();
    bool shaped = false;
    const bool whole = walk_record(
        file, at, head.length, shaped, error,
        [&](uint8_t f, uint64_t offset, uint64_t n) {
          if (check) check->range(f, offset, n);
        },
        [&](uint8_t f, uint64_t offset, const uint8_t* bytes, size_t n) {
          if (check) check->bytes(f, offset, bytes, n);
        });
    if (error) return c;
    if (!whole) {
      if (check) check->drop_record();
      break;
    }
    // The checksum holds but the ranges do not fit the record, or could not
    // have been written by this program: damage.
    if (!shaped || (check && !check->end_record())) return c;
    ++c.records;
    at += head.length;
  }
  if (error) return c;
  // The journal ends here. Zeros, a torn write or what earlier generations
  // left may follow; a whole record of this generation (or a later one)
  // means a record before it was damaged.
  if (record_from(file, at, size, c.header.generation, error) || error) return c;
  c.trusted = true;
  c.end = at;
  return c;
}

int replay_journal(platform::File& journal, const JournalContents& contents, const JournalWrite& write) {
  int error = 0;
  int size_error = 0;
  const uint64_t size = std::min(journal.size(size_error), kJournalReach);
  if (size_error) return size_error;
  uint64_t at = kJournalHeaderLength;
  for (uint64_t i = 0; i < contents.records; ++i) {
    RecordHead head;
    if (!read_head(journal, at, size, head, error)) return error ? error : platform::kReadFault;
    bool shaped = false;
    int write_error = 0;
    walk_record(
        journal, at, head.length, shaped, error, [](uint8_t, uint64_t, uint64_t) {},
        [&](uint8_t f, uint64_t offset, const uint8_t* bytes, size_t n) {
          if (!write_error) write_error = write(f, offset, bytes, n);
        });
    if (write_error) return write_error;
    if (error) return error;
    at += head.length;
  }
  return 0;
}

uint64_t highest_journal_generation(platform::File& file, int& error) {
  error = 0;
  uint64_t highest = 0;
  const uint64_t size = std::min(file.size(error), kJournalReach);
  if (error) return 0;
  uint8_t h[kJournalHeaderLength] = {};
  const platform::IoResult r = file.read_at(0, h, std::min<uint64_t>(size, sizeof h));
  if ((error = r.error)) return 0;
  if (r.bytes == sizeof h && std::memcmp(h, kMagic, 8) == 0 && get_le(h + 24, 4) == crc32c(h, 24))
    highest = get_le(h + 16, 8);
  each_head(file, 0, size, error, [&](uint64_t, const RecordHead& head) {
    highest = std::max(highest, head.generation);
    return true;
  });
  return highest;
}

}  // namespace storage
