// The history's context, names and readers (history.h).
#include "storage/history.h"

#include <algorithm>
#include <chrono>

#include "platform/run_state.h"
#include "platform/services.h"
#include "storage/field_storage.h"
#include "storage/file_name.h"
#include "storage/history_format.h"
#include "storage/history_run.h"

namespace storage {
namespace {

// Created on first use; the reset registered below replaces it with a default HistoryRun.
HistoryRun& run() {
  static HistoryRun instance;
  return instance;
}

void reset_history_run() { run() = HistoryRun{}; }
// Registered during static initialization, so a platform state reset also clears the user,
// command, reason, enabled flag and clock.
[[maybe_unused]] const bool kResetRegistered = platform::register_state_reset(reset_history_run);

// "/d/INVENTRY.DAT" -> "/d/INVENTRY" + extension.
std::string beside(const std::string& data_path, const char* extension) {
  const size_t slash = data_path.rfind('/');
  const size_t dot = data_path.rfind('.');
  // A dot counts only after the last slash, so "/d.x/FILE" gives "/d.x/FILE.HST" instead of being
  // cut at the directory's dot.
  const bool has_dot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_dot ? data_path.substr(0, dot) : data_path) + extension;
}

}  // namespace

const HistoryRun& history_run() { return run(); }

int64_t history_now() {
  // A clock set through set_history_clock replaces the system time, which is counted in seconds
  // since the epoch.
  if (run().clock) return run().clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void set_history_user(std::string user) { run().user = std::move(user); }
void set_history_command(std::string command) { run().command = std::move(command); }
void set_history_reason(std::string reason) { run().reason = std::move(reason); }
void set_history_enabled(bool on) { run().enabled = on; }
bool history_enabled() { return run().enabled; }
void set_history_clock(int64_t (*now)()) { run().clock = now; }

std::string history_path(const std::string& data_path) { return beside(data_path, ".HST"); }
std::string history_index_path(const std::string& data_path) { return beside(data_path, ".HSX"); }

namespace {

platform::Files& files() { return *platform::services().files; }

std::string describe_error(const std::string& path, int error) {
  return "cannot read " + path + " (error " + std::to_string(error) + ")";
}

// Every whole entry from the first on, those of `record` only when it is
// not 0; stops at the first damaged one.
std::string scan(HistoryReader& reader, uint32_t record, std::vector<HistoryEntry>& out,
                 const std::string& path) {
  HistoryEntry e;
  uint64_t previous = 0, next = 0;
  // The walk starts just past the header and follows the next offset the reader returns; the loop
  // ends only by a return from the switch.
  for (uint64_t at = kHistoryHeaderLength;; at = next) {
    switch (reader.read(at, e, previous, next)) {
      case HistoryReader::Got::kEntry:
        // An entry covers count records from e.record: record 7 matches record 5 with count 3 (7 -
        // 5 = 2 < 3) but not with count 2. Testing record >= e.record first keeps the unsigned
        // subtraction from wrapping.
        if (record == 0 || (record >= e.record && record - e.record < e.count)) out.push_back(e);
        break;
      case HistoryReader::Got::kEnd:
        return "";
      case HistoryReader::Got::kDamaged:
        return path + ": " + reader.why();
      case HistoryReader::Got::kError:
        return describe_error(path, reader.error());
    }
  }
}

uint64_t get_u64(const uint8_t* p) {
  uint64_t v = 0;
  // The value is read little-endian: p[0] is the lowest byte.
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The entries of `record` along its back chain from the index, oldest
// first; false when the index does not describe this history file or the
// chain is broken (the caller scans instead).
bool follow_chain(HistoryReader& reader, uint64_t identity, const std::string& index_path, uint32_t record,
                  std::vector<HistoryEntry>& out) {
  int error = 0;
  std::unique_ptr<platform::File> index = files().open(index_path, platform::Access::kReadOnly, error);
  if (!index) return false;
  uint8_t head[kHistoryIndexHeaderLength];
  platform::IoResult r = index->read_at(0, head, sizeof head);
  HistoryIndexHeader h;
  // The index is used only when its identity matches the history header and its end does not pass
  // the history file's length.
  if (r.error || r.bytes < sizeof head || !decode_history_index_header(head, h) || h.identity != identity ||
      h.end > reader.length())
    return false;
  uint8_t slot[kHistorySlotLength] = {};
  // There is one fixed-size slot per record, numbered from 1, after the index header. Callers pass
  // only records other than 0.
  r = index->read_at(kHistoryIndexHeaderLength + uint64_t{record - 1} * kHistorySlotLength, slot,
                     sizeof slot);
  if (r.error) return false;
  std::vector<HistoryEntry> chain;
  HistoryEntry e;
  uint64_t previous = 0, next = 0;
  // A short read, meaning the slot lies past the index end, gives offset 0. The walk then adds
  // nothing and still returns true.
  for (uint64_t at = r.bytes == sizeof slot ? get_u64(slot) : 0; at != 0; at = previous) {
    // Each step must land on a whole entry covering this record and move strictly backward, so the
    // walk ends and cannot loop.
    if (at < kHistoryHeaderLength || reader.read(at, e, previous, next) != HistoryReader::Got::kEntry ||
        record < e.record || record - e.record >= e.count || previous >= at)
      return false;
    chain.push_back(std::move(e));
  }
  // The chain was gathered newest first, so it is appended reversed. out is touched only here, so
  // a false return leaves it as it was.
  out.insert(out.end(), std::make_move_iterator(chain.rbegin()), std::make_move_iterator(chain.rend()));
  return true;
}

}  // namespace

std::string read_history(const FileDef& file, uint32_t record, std::vector<HistoryEntry>& out) {
  const std::string data_path = files().full_path(data_file_name(file));
  const std::string path = history_path(data_path);
  int error = 0;
  std::unique_ptr<platform::File> log = files().open(path, platform::Access::kReadOnly, error);
  // A history file that does not exist is not an error: the result is an empty message and no
  // entries.
  if (!log) return files().exists(path) ? describe_error(path, error) : "";
  const uint64_t length = log->size(error);
  if (error) return describe_error(path, error);
  if (length == 0) return "";
  HistoryReader reader(*log, length);
  uint64_t identity = 0, base = 0;
  if (!reader.header(identity, base))
    return reader.error() ? describe_error(path, reader.error()) : path + ": not a history file";
  // A single record tries the index chain first. If that fails, the whole file is scanned, and
  // since out was left untouched no entry appears twice.
  if (record != 0 && follow_chain(reader, identity, history_index_path(data_path), record, out)) return "";
  // The scan returns "" when it reaches the end, or a message. Entries found before a damaged one
  // stay in out.
  return scan(reader, record, out, path);
}

namespace {

// The field's value as text in its own form, and whether it is blank.
std::string field_value(const FieldDef& f, const uint8_t* record, bool& blank) {
  const uint8_t* p = record + f.offset;
  switch (f.type) {
    case FieldType::kString: {
      std::string s = unpack_string(p, f.length);
      while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
      blank = s.empty();
      return s;
    }
    case FieldType::kDecimal:
      // A decimal is blank when its value is zero; its text keeps the field's own digits and
      // decimals.
      blank = unpack_decimal_scaled(p, f.digits, f.decimals) == 0;
      return unpack_decimal_text(p, f.digits, f.decimals);
    case FieldType::kLong:
    case FieldType::kShort:
      break;
  }
  const int32_t v = unpack_long(p);
  // Zero counts as blank for the integer types.
  blank = v == 0;
  return std::to_string(v);
}

}  // namespace

std::vector<FieldChange> changed_fields(const FileDef& file, const HistoryEntry& entry) {
  std::vector<FieldChange> changes;
  const size_t length = file.record_length;
  // A side counts as present only when its image is exactly one record long; with neither side
  // present there are no changes.
  const bool has_before = entry.before.size() == length;
  const bool has_after = entry.after.size() == length;
  if (!has_before && !has_after) return changes;
  for (const FieldDef* f : file.fields) {
    // A field that would reach past the record length is skipped rather than read out of range.
    if (uint64_t{f->offset} + f->length > length) continue;
    bool blank_before = true, blank_after = true;
    FieldChange c{std::string(f->name), "", ""};
    if (has_before) c.before = field_value(*f, entry.before.data(), blank_before);
    if (has_after) c.after = field_value(*f, entry.after.data(), blank_after);
    if (has_before && has_after) {
      // The fields are compared byte for byte, so a string whose only change is a trailing blank
      // turned to NUL is still listed, although both texts read the same.
      if (!std::equal(entry.before.begin() + f->offset, entry.before.begin() + f->offset + f->length,
                      entry.after.begin() + f->offset))
        changes.push_back(std::move(c));
    } else if (!(has_before ? blank_before : blank_after)) {
      changes.push_back(std::move(c));
    }
  }
  return changes;
}

}  // namespace storage
