#pragma once
// The bytes of the history file and its index (their layout is described in
// history.h): encoding, decoding, and reading entries from a file whose
// contents are not trusted.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/history.h"

namespace storage {

inline constexpr uint32_t kHistoryVersion = 1;
inline constexpr uint32_t kHistoryHeaderLength = 40;
inline constexpr uint32_t kHistoryEntryHead = 56;
inline constexpr uint32_t kHistoryIndexHeaderLength = 64;
inline constexpr uint32_t kHistorySlotLength = 8;
// The steps by which the history file and its index grow, zeros written
// and flushed ahead of the entries, so that an entry's write-out fills
// blocks the file already has and a journal flush commits no growth of it.
inline constexpr uint64_t kHistoryGrowth = uint64_t{1} << 20;
inline constexpr uint64_t kHistoryIndexGrowth = uint64_t{1} << 16;
// The longest entry this program writes: a head, three texts of at most
// 65535 bytes and the record's bytes twice. Longer lengths are damage.
inline constexpr uint32_t kHistoryEntryMost = kHistoryEntryHead + 3 * 65535u + 2 * 65535u;

// `base`: the sequence number before the file's first entry (0, or what a
// prune removed).
std::vector<uint8_t> encode_history_header(uint64_t identity, uint64_t base);
// False when `bytes` (kHistoryHeaderLength of them) are not a header this
// program writes.
bool decode_history_header(const uint8_t* bytes, uint64_t& identity, uint64_t& base);

// A new history file's identity, drawn from the time and a count.
uint64_t new_history_identity(int64_t now);

struct HistoryIndexHeader {
  uint64_t identity = 0;
  uint64_t end = 0;            // the history file's length it describes
  uint64_t last_sequence = 0;  // of the last entry, 0 = none
};
std::vector<uint8_t> encode_history_index_header(const HistoryIndexHeader& h);
bool decode_history_index_header(const uint8_t* bytes, HistoryIndexHeader& h);

// Appends the entry's bytes to `out`; `previous` is the offset of the
// record's previous entry (0 = none). Texts longer than 65535 bytes are cut.
void encode_history_entry(const HistoryEntry& e, uint64_t previous, std::vector<uint8_t>& out);
uint64_t history_entry_length(const HistoryEntry& e);

// Reads entries from a history file of a known length through a buffer, a
// megabyte at a time when read in order, so that a scan of a long file
// costs few reads and a single entry little.
class HistoryReader {
 public:
  HistoryReader(platform::File& file, uint64_t length) : file_(file), length_(length) {}

  enum class Got { kEntry, kEnd, kDamaged, kError };
  // The entry at `offset`: kEntry (e, previous and next = the offset after
  // it set), kEnd at the file's end or where only zeros follow (room the
  // file grew by), kDamaged when its length does not fit
  // the file or this format or its checksum fails (`why` says which), kError
  // when the file cannot be read (error set).
  Got read(uint64_t offset, HistoryEntry& e, uint64_t& previous, uint64_t& next);
  // The header's identity and base; false when there is no valid header.
  bool header(uint64_t& identity, uint64_t& base);
  const std::string& why() const { return why_; }
  int error() const { return error_; }
  uint64_t length() const { return length_; }

 private:
  // The bytes [offset, offset + count) in the buffer, or null (error_ set
  // when the read failed, else the file is shorter).
  const uint8_t* bytes(uint64_t offset, size_t count, size_t ahead);

  platform::File& file_;
  uint64_t length_;
  std::vector<uint8_t> buffer_;
  uint64_t buffer_at_ = 0;
  std::string why_;
  int error_ = 0;
};

}  // namespace storage
