/*
 * Appends history for a data file that was replaced whole. read_records loads the live records of
 * the old copy and of the current file, indexed by record number. log_replaced_file then compares
 * them slot by slot and logs an ADD, PUT or DELETE for each difference through log_change, all
 * inside a single Change.
 */
#include "storage/history_restore.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/services.h"
#include "storage/data_scan.h"
#include "storage/engine_support.h"
#include "storage/file_ops.h"
#include "storage/history_log.h"

namespace storage {
namespace {

// The live records of a data file by record number (empty: not live).
struct Records {
  std::vector<uint8_t> bytes;  // record_length per slot
  std::vector<bool> live;
};

// Returns "" or the fault text. Slots whose number falls outside 1..slots, or that are not live,
// stay zeroed and marked not live.
std::string read_records(const FileDef& def, platform::File& file, Records& out) {
  StoredHeader header;
  std::string fault;
  if (read_stored_header(file, def, header, fault) != HeaderRead::kOk) return fault;
  const size_t length = def.record_length;
  const uint32_t slots = slots_in_file(header);
  out.bytes.assign(size_t{slots} * length, 0);
  out.live.assign(slots, false);
  if (!for_each_slot(file, header, [&](const StoredSlot& s) {
        if (s.number < 1 || s.number > slots || !s.live()) return;
        out.live[s.number - 1] = true;
        std::memcpy(out.bytes.data() + size_t{s.number - 1} * length, s.record, length);
      }))
    return file.path() + ": cannot be read";
  return "";
}

}  // namespace

std::string log_replaced_file(const FileDef& file, const std::string& old_path) {
  if (!history_enabled()) return "";
  platform::Files& files = *platform::services().files;
  Records before, after;
  if (!old_path.empty()) {
    int error = 0;
    std::unique_ptr<platform::File> old = files.open(old_path, platform::Access::kReadOnly, error);
    if (!old) return old_path + ": cannot be opened";
    if (std::string problem = read_records(file, *old, before); !problem.empty()) return problem;
  }
  if (OPEN(file) != 0) return std::string(file.name) + ": " + std::string(ERROR_TEXT());
  OpenFile& of = engine().file(file.id);
  std::string problem;
  {
    int error = 0;
    std::unique_ptr<platform::File> now = files.open(of.data->path(), platform::Access::kReadOnly, error);
    problem = now ? read_records(file, *now, after) : of.data->path() + ": cannot be opened";
  }
  if (problem.empty()) {
    const size_t length = file.record_length;
    // Comparing up to the larger count lets records present in only one file be compared against
    // an empty span. Example: with 3 old slots and 5 new live ones, records 4 and 5 become ADDs.
    const size_t slots = std::max(before.live.size(), after.live.size());
    auto bytes_of = [&](const Records& r, size_t i) -> std::span<const uint8_t> {
      if (i >= r.live.size() || !r.live[i]) return {};
      return {r.bytes.data() + i * length, length};
    };
    mark_changing(of);
    // Every entry goes into this one change, which done() completes, so they share one journal
    // record.
    Change change(of);
    for (size_t i = 0; i < slots; ++i) {
      const std::span<const uint8_t> was = bytes_of(before, i), is = bytes_of(after, i);
      if (was.empty() && is.empty()) continue;
      // A record whose bytes are unchanged gets no entry.
      if (!was.empty() && !is.empty() && std::equal(was.begin(), was.end(), is.begin())) continue;
      const HistoryOp op = was.empty() ? HistoryOp::kAdd : is.empty() ? HistoryOp::kDelete : HistoryOp::kPut;
      log_change(of, op, static_cast<uint32_t>(i + 1), was, is);
    }
    change.done();
  }
  CLOSE(file);
  return problem;
}

}  // namespace storage
