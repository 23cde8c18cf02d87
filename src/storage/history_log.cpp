// Appending history entries within a change (history_log.h).
#include "storage/history_log.h"

#include <algorithm>
#include <vector>

#include "platform/services.h"
#include "storage/engine_support.h"
#include "storage/history_format.h"
#include "storage/history_run.h"

namespace storage {
namespace {

platform::Files& files() { return *platform::services().files; }

// Opens `path` for reading and writing, creating it when missing (its
// directory entry then synced, so that a journal record naming it finds it
// after a crash). A refusal stops.
std::unique_ptr<platform::File> open_or_create(const std::string& path) {
  int error = 0;
  std::unique_ptr<platform::File> file = files().open(path, platform::Access::kReadWrite, error);
  if (file) return file;
  file = files().open(path, platform::Access::kCreateNew, error);
  if (!file) halt_io(path, as_os_error(error));
  if (int e = files().sync_directory(path)) halt_io(path, as_os_error(e));
  return file;
}

void read_exact(platform::File& f, uint64_t offset, void* out, size_t count) {
  const platform::IoResult r = f.read_at(offset, out, count);
  if (r.error) halt_io(f.path(), as_os_error(r.error));
  // Bytes past the end read as zeros (the index's slots of new records).
  if (r.bytes < count) std::fill(static_cast<uint8_t*>(out) + r.bytes, static_cast<uint8_t*>(out) + count, 0);
}

void write_exact(platform::File& f, uint64_t offset, const void* bytes, size_t count) {
  if (int e = f.write_at(offset, bytes, count).error) halt_io(f.path(), as_os_error(e));
}

uint64_t size_of(platform::File& f) {
  int error = 0;
  const uint64_t size = f.size(error);
  if (error) halt_io(f.path(), as_os_error(error));
  return size;
}

uint64_t get_u64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
void put_u64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Whether the file is empty or begins with a header's length of zeros.
bool starts_blank(platform::File& f) {
  uint8_t head[kHistoryHeaderLength];
  const platform::IoResult r = f.read_at(0, head, sizeof head);
  if (r.error) halt_io(f.path(), as_os_error(r.error));
  return std::all_of(head, head + r.bytes, [](uint8_t b) { return b == 0; });
}

// Makes `f` (a file beneath the change record) at least `end` bytes long,
// growing it by whole steps of zeros, flushed: a write-out into room the
// file has commits no growth, and after a crash the room is there for the
// journal's ranges to land in (they are bounded by the file's length).
void grow(platform::File& f, uint64_t end, uint64_t step) {
  const uint64_t size = size_of(f);
  if (end <= size) return;
  const uint64_t target = (end + step - 1) / step * step;
  static const std::vector<uint8_t> zeros(kHistoryGrowth, 0);
  for (uint64_t at = size; at < target;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(zeros.size(), target - at));
    write_exact(f, at, zeros.data(), n);
    at += n;
  }
  if (int e = f.flush()) halt_io(f.path(), as_os_error(e));
}

// Builds the index of the history file anew from its entries, writing it
// straight to the file beneath the change record (it is a copy of what the
// history file says: nothing of it needs the journal) and flushing it, its
// header last. Returns the header it wrote.
HistoryIndexHeader rebuild_index(OpenFile& of, const FileDef& def) {
  platform::File& log = *of.change->inner(history_log_slot(def));
  platform::File& index = *of.change->inner(history_index_slot(def));
  HistoryIndexHeader h;
  HistoryReader reader(log, size_of(log));
  if (!reader.header(h.identity, h.last_sequence)) {
    // An empty file (open_log() sets aside any other): a header goes with
    // the first entry.
    if (reader.error()) halt_io(log.path(), as_os_error(reader.error()));
    h.identity = 0;
  }
  std::vector<uint8_t> table;
  if (h.identity != 0) {
    HistoryEntry e;
    uint64_t previous = 0, next = 0;
    // Entries go after the last whole one when only zeros follow it; after
    // the file's end, past any damage, never over it.
    h.end = reader.length();
    for (uint64_t at = kHistoryHeaderLength;; at = next) {
      const HistoryReader::Got got = reader.read(at, e, previous, next);
      if (got == HistoryReader::Got::kError) halt_io(log.path(), as_os_error(reader.error()));
      if (got == HistoryReader::Got::kEnd) h.end = at;
      if (got != HistoryReader::Got::kEntry) break;
      const uint64_t last = uint64_t{e.record} + e.count - 1;
      if (e.record == 0 || last > UINT32_MAX) continue;
      if (table.size() < last * kHistorySlotLength) table.resize(last * kHistorySlotLength, 0);
      for (uint64_t r = e.record; r <= last; ++r) put_u64(table.data() + (r - 1) * kHistorySlotLength, at);
      h.last_sequence = e.sequence;
    }
  }
  if (int e = index.truncate(0)) halt_io(index.path(), as_os_error(e));
  if (!table.empty()) write_exact(index, kHistoryIndexHeaderLength, table.data(), table.size());
  if (int e = index.flush()) halt_io(index.path(), as_os_error(e));
  const std::vector<uint8_t> head = encode_history_index_header(h);
  write_exact(index, 0, head.data(), head.size());
  if (int e = index.flush()) halt_io(index.path(), as_os_error(e));
  return h;
}

// A history file whose header is not one this program writes (damage, or
// another program's file) is kept as NAME.HSO and a fresh one started, so
// that entries never go into a file readers cannot read.
std::unique_ptr<platform::File> open_log(const std::string& path) {
  std::unique_ptr<platform::File> log = open_or_create(path);
  HistoryReader reader(*log, size_of(*log));
  uint64_t identity = 0, base = 0;
  if (reader.header(identity, base)) return log;
  if (reader.error()) halt_io(path, as_os_error(reader.error()));
  if (starts_blank(*log)) {
    // A new file (or one whose start was cut off as it was made): its
    // header and its first room, flushed before any journal record names it.
    std::vector<uint8_t> start = encode_history_header(new_history_identity(history_now()), 0);
    write_exact(*log, 0, start.data(), start.size());
    grow(*log, kHistoryGrowth, kHistoryGrowth);
    return log;
  }
  log.reset();
  std::string aside = path;
  aside.back() = 'O';  // .HST -> .HSO
  if (int e = files().rename(path, aside)) halt_io(path, as_os_error(e));
  return open_or_create(path);
}

void open_history(OpenFile& of, const FileDef& def) {
  const std::string& path = of.data->path();
  of.history.log = of.change->wrap(open_log(history_path(path)), history_log_slot(def));
  of.history.index = of.change->wrap(open_or_create(history_index_path(path)), history_index_slot(def));
}

// The index header as the change sees it, when it describes the history
// file as the change sees it.
bool index_current(OpenFile& of, HistoryIndexHeader& h) {
  uint8_t head[kHistoryIndexHeaderLength];
  read_exact(*of.history.index, 0, head, sizeof head);
  if (!decode_history_index_header(head, h)) return false;
  const uint64_t length = size_of(*of.history.log);
  if (h.identity == 0) return length == 0 && h.end == 0;
  uint8_t log_head[kHistoryHeaderLength];
  if (h.end < kHistoryHeaderLength || h.end > length) return false;
  // Only room (zeros) after the end the index names.
  uint8_t next[4] = {};
  if (h.end < length) read_exact(*of.history.log, h.end, next, sizeof next);
  if (next[0] | next[1] | next[2] | next[3]) return false;
  read_exact(*of.history.log, 0, log_head, sizeof log_head);
  uint64_t identity = 0, base = 0;
  return decode_history_header(log_head, identity, base) && identity == h.identity;
}

}  // namespace

void log_change(OpenFile& of, HistoryOp op, uint32_t record, std::span<const uint8_t> before,
                std::span<const uint8_t> after, uint32_t count) {
  if (!history_enabled() || record == 0 || count == 0) return;
  const FileDef& def = of.data->def();
  if (!of.history.is_open()) open_history(of, def);
  HistoryIndexHeader h;
  if (!index_current(of, h)) {
    // A rebuild inside a batch would miss the entries the batch holds back;
    // the index a batch's first entry leaves is current, so only a batch's
    // first entry (nothing held back) ever gets here.
    h = rebuild_index(of, def);
  }
  const HistoryRun& run = history_run();
  HistoryEntry e;
  e.sequence = h.last_sequence + 1;
  e.utc_seconds = history_now();
  e.op = op;
  e.record = record;
  e.count = count;
  e.user = run.user;
  e.command = run.command;
  e.reason = run.reason;
  e.before.assign(before.begin(), before.end());
  e.after.assign(after.begin(), after.end());

  std::vector<uint8_t> bytes;
  if (h.identity == 0) {
    h.identity = new_history_identity(e.utc_seconds);
    bytes = encode_history_header(h.identity, 0);
    h.end = 0;
  }
  const uint64_t at = h.end + bytes.size();
  uint8_t slot[kHistorySlotLength];
  read_exact(*of.history.index, kHistoryIndexHeaderLength + uint64_t{record - 1} * kHistorySlotLength, slot,
             sizeof slot);
  // A bulk import's records are new: their chains start with its entry.
  const uint64_t previous = count == 1 && get_u64(slot) < at ? get_u64(slot) : 0;
  encode_history_entry(e, previous, bytes);
  grow(*of.change->inner(history_log_slot(def)), h.end + bytes.size(), kHistoryGrowth);
  write_exact(*of.history.log, h.end, bytes.data(), bytes.size());

  std::vector<uint8_t> slots(size_t{count} * kHistorySlotLength);
  for (uint32_t i = 0; i < count; ++i) put_u64(slots.data() + size_t{i} * kHistorySlotLength, at);
  grow(*of.change->inner(history_index_slot(def)),
       kHistoryIndexHeaderLength + (uint64_t{record} + count - 1) * kHistorySlotLength, kHistoryIndexGrowth);
  write_exact(*of.history.index, kHistoryIndexHeaderLength + uint64_t{record - 1} * kHistorySlotLength,
              slots.data(), slots.size());
  h.end += bytes.size();
  h.last_sequence = e.sequence;
  const std::vector<uint8_t> head = encode_history_index_header(h);
  write_exact(*of.history.index, 0, head.data(), head.size());
}

int flush_history(OpenFile& of, std::string& path) {
  for (platform::File* f : {of.history.log.get(), of.history.index.get()}) {
    if (!f) continue;
    if (int e = f->flush()) {
      path = f->path();
      return e;
    }
  }
  return 0;
}

void set_history_aside(const std::string& data_path) {
  if (!history_enabled()) return;
  const std::string log = history_path(data_path);
  if (files().exists(log)) {
    std::string aside = log;
    aside.back() = 'O';  // .HST -> .HSO
    files().rename(log, aside);
  }
  files().remove(history_index_path(data_path));
}

}  // namespace storage
