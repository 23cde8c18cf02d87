/*
 * Runs an operation against the current on-disk state of a file another program may be changing. A
 * snapshot of cursor, error state and record buffer lets the operation start again. A header
 * reload tells whether the writer moved, a set of codes marks a torn read, and a growing pause
 * separates attempts.
 */
#include "storage/current_view.h"

#include <algorithm>
#include <cstring>

#include "storage/error_codes.h"
#include "storage/globals.h"

namespace storage {

CursorSnapshot::CursorSnapshot(const OpenFile& of)
    : current_(of.current),
      sequence_(of.sequence),
      position_(of.position),
      eof_(of.eof),
      bof_(of.bof),
      at_end_(of.at_end),
      stay_next_(of.stay_next),
      stay_previous_(of.stay_previous),
      kept_(of.kept),
      error_code_(engine().error_code),
      error_from_os_(engine().error_from_os) {
  // The whole record buffer is copied; restore writes it back over the same buffer.
  const auto bytes = globals().record(of.data->def().id).bytes();
  record_.assign(bytes.begin(), bytes.end());
}

void CursorSnapshot::restore(OpenFile& of) const {
  of.current = current_;
  of.sequence = sequence_;
  of.position = position_;
  of.eof = eof_;
  of.bof = bof_;
  of.at_end = at_end_;
  of.stay_next = stay_next_;
  of.stay_previous = stay_previous_;
  of.kept = kept_;
  engine().error_code = error_code_;
  engine().error_from_os = error_from_os_;
  auto bytes = globals().record(of.data->def().id).bytes();
  std::copy(record_.begin(), record_.end(), bytes.begin());
}

bool refresh_view(OpenFile& of, int key) {
  bool changed = of.data->reload_header();
  // A key of -1, or one past the file's keys, reloads only the data header; |= keeps a change seen
  // by either reload.
  if (key >= 0 && static_cast<size_t>(key) < of.keys.size())
    changed |= of.keys[static_cast<size_t>(key)]->reload();
  return changed;
}

bool torn_read_code(int code) {
  return code == kInvalidDataFile || code == kInvalidKeyFile || code == kRebuildKeys;
}

void pause_before_retry(int attempt) {
  // Attempt 1 waits 2 ms, attempt 2 waits 4 ms, doubling to 64 ms at attempt 6; from attempt 7 on,
  // the 128 is capped to 100 ms.
  const int ms = std::min(100, 1 << std::min(attempt, 7));
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace storage
