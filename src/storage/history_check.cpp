/*
 * Checks one history file against itself, its index and the live records of its data file.
 * check_history validates the header, then walks the entries from the header's end with
 * HistoryReader, counting them, reporting the first sequence gap and keeping for each record
 * number what its newest entry left. check_index compares those offsets with the index's slots.
 * Then the caller's live_records walk compares each live record with its newest entry, and the
 * records still left over are warned of in record order.
 */
#include "storage/history_check.h"

#include <algorithm>
#include <unordered_map>

#include "platform/services.h"
#include "storage/crc32c.h"
#include "storage/file_name.h"
#include "storage/history_format.h"
#include "storage/os_error_words.h"

namespace storage {
namespace {

// Caps the index mismatches listed as problems and the warnings listed. Warnings past it are only
// counted in unlisted_warnings; index mismatches past it are dropped.
constexpr size_t kListed = 20;

// What the newest entry of a record left: the record's bytes (by their
// checksum), none (DELETE), or bytes not kept (a bulk import's entry).
struct Newest {
  uint64_t offset = 0;
  uint64_t sequence = 0;
  HistoryOp op = HistoryOp::kAdd;
  // True when the entry's after bytes are non-empty. It is false for DELETE and for a bulk
  // import's entry, so neither gets a checksum comparison.
  bool bytes_kept = false;
  uint32_t crc = 0;
};

// Little-endian: p[0] is the least significant byte.
uint64_t get_u64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Only record numbers that occur in some entry are looked up; slots of other records are not
// checked. An index that cannot be opened or whose header fails is passed over silently.
void check_index(const std::string& path, uint64_t identity, uint64_t length,
                 const std::unordered_map<uint32_t, Newest>& newest, HistoryCheck& c) {
  platform::Files& files = *platform::services().files;
  int error = 0;
  std::unique_ptr<platform::File> index = files.open(path, platform::Access::kReadOnly, error);
  if (!index) return;  // built again when needed
  uint8_t head[kHistoryIndexHeaderLength];
  const platform::IoResult r = index->read_at(0, head, sizeof head);
  HistoryIndexHeader h;
  // Only an end past the history's length is rejected here. An index whose end is shorter than the
  // file is still compared slot by slot.
  if (r.error || r.bytes < sizeof head || !decode_history_index_header(head, h) || h.identity != identity ||
      h.end > length)
    return;  // describes another file or length: built again before the next entry
  size_t wrong = 0;
  for (const auto& [record, n] : newest) {
    uint8_t slot[kHistorySlotLength] = {};
    // The slot starts zeroed and the read's result is not looked at, so a slot past the index's
    // end reads as 0 ("none").
    index->read_at(kHistoryIndexHeaderLength + uint64_t{record - 1} * kHistorySlotLength, slot, sizeof slot);
    if (get_u64(slot) == n.offset) continue;
    if (++wrong <= kListed)
      c.problems.push_back(path + ": names offset " + std::to_string(get_u64(slot)) + " for record " +
                           std::to_string(record) + ", whose newest entry is at " + std::to_string(n.offset) +
                           " (remove the index: it is built again)");
  }
}

}  // namespace

HistoryCheck check_history(const FileDef& file, const LiveRecords& live_records) {
  HistoryCheck c;
  platform::Files& files = *platform::services().files;
  const std::string data_path = files.full_path(data_file_name(file));
  const std::string path = history_path(data_path);
  int error = 0;
  std::unique_ptr<platform::File> log = files.open(path, platform::Access::kReadOnly, error);
  if (!log) {
    // A missing history file is not present and has no problems. One that exists but will not open
    // is present, with the error reported.
    if (files.exists(path)) {
      c.present = true;
      c.problems.push_back(path + ": cannot be opened: " + os_error_words(error));
    }
    return c;
  }
  c.present = true;
  const uint64_t length = log->size(error);
  // A size error or an empty file returns with no entries and no problems.
  if (error || length == 0) return c;
  HistoryReader reader(*log, length);
  uint64_t identity = 0, base = 0;
  if (!reader.header(identity, base)) {
    c.problems.push_back(path + (reader.error() ? ": cannot be read: " + os_error_words(reader.error())
                                                : std::string(": not a history file (its header)")));
    return c;
  }
  std::unordered_map<uint32_t, Newest> newest;
  HistoryEntry e;
  // expected starts at base + 1. For example, after a prune with base 3 the first kept entry must
  // be 4.
  uint64_t previous = 0, next = 0, expected = base + 1;
  bool gap_told = false;
  for (uint64_t at = kHistoryHeaderLength;; at = next) {
    const HistoryReader::Got got = reader.read(at, e, previous, next);
    if (got == HistoryReader::Got::kEnd) break;
    if (got != HistoryReader::Got::kEntry) {
      c.problems.push_back(path + ": " +
                           (got == HistoryReader::Got::kError
                                ? "cannot be read: " + os_error_words(reader.error())
                                : reader.why()));
      break;
    }
    ++c.entries;
    // Only the first gap is reported. expected then follows the entry read, so a single jump does
    // not make every later entry look wrong.
    if (e.sequence != expected && !gap_told) {
      c.problems.push_back(path + ": entry at offset " + std::to_string(at) + " has sequence number " +
                           std::to_string(e.sequence) + ", not " + std::to_string(expected));
      gap_told = true;
    }
    expected = e.sequence + 1;
    Newest n{at, e.sequence, e.op, !e.after.empty(),
             e.after.empty() ? 0 : crc32c(e.after.data(), e.after.size())};
    // The bound is widened to 64 bits so record + count cannot wrap. Later entries overwrite
    // earlier ones, so each record keeps its newest entry in file order.
    for (uint64_t r = e.record; r < uint64_t{e.record} + e.count; ++r) newest[static_cast<uint32_t>(r)] = n;
  }
  // length is the file's full size, even when the scan stopped at a damaged entry.
  check_index(history_index_path(data_path), identity, length, newest, c);

  auto warn = [&](uint32_t record, const Newest& n, const char* what) {
    if (c.warnings.size() >= kListed) {
      ++c.unlisted_warnings;
      return;
    }
    c.warnings.push_back(path + ": warning: record " + std::to_string(record) + " " + what +
                         " its newest history entry (" + std::to_string(n.sequence) + ")");
  };
  // Each live record seen is erased, so afterwards newest holds only the records that the file
  // does not have.
  const std::string problem = live_records([&](uint32_t record, const uint8_t* bytes) {
    auto it = newest.find(record);
    if (it == newest.end()) return;  // made before the history, or with it off
    const Newest& n = it->second;
    if (n.op == HistoryOp::kDelete)
      warn(record, n, "is on file, deleted by");
    else if (n.bytes_kept && crc32c(bytes, file.record_length) != n.crc)
      warn(record, n, "on file differs from");
    newest.erase(it);
  });
  // Without a complete walk, the leftover records would give false "not on file" warnings, so none
  // are made. Warnings already made stay.
  if (!problem.empty()) return c;  // the data file's own check reports it
  std::vector<uint32_t> missing;
  // Any newest entry other than DELETE should have left a live record; this includes every record
  // of a bulk import's range.
  for (const auto& [record, n] : newest)
    if (n.op != HistoryOp::kDelete) missing.push_back(record);
  // Sorted because the order of unordered_map is unspecified.
  std::sort(missing.begin(), missing.end());
  for (uint32_t record : missing) warn(record, newest[record], "is not on file, left there by");
  return c;
}

}  // namespace storage
