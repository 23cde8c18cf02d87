/*
 * Removes the oldest history entries by copying the rest into NAME.HSN and renaming the copy over
 * NAME.HST. prune_history holds the data file open through the engine for the whole time and
 * refuses when another program has it. prune_open checks that a valid history exists, runs
 * rewrite, and then replaces the old file only if at least one entry was dropped. rewrite reads
 * the old file in order through a HistoryReader and buffers the kept entries before writing them.
 * It relinks each entry's back chain to offsets in the new file and writes the header last.
 */
#include "storage/history_prune.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/services.h"
#include "storage/engine_state.h"
#include "storage/file_ops.h"
#include "storage/history_format.h"
#include "storage/history_run.h"
#include "storage/os_error_words.h"

namespace storage {
namespace {

platform::Files& files() { return *platform::services().files; }

std::string failed(const std::string& path, int error) { return path + ": " + os_error_words(error); }

// Writes the entries of `old` from `before` on into `fresh`; "" or what went
// wrong. The header goes last, once the new file's base (the sequence
// before its first entry) is known, so that entries keep their numbers and
// new ones go on from the last.
std::string rewrite(HistoryReader& old, const std::string& old_path, platform::File& fresh, int64_t before,
                    uint64_t base, uint64_t& removed) {
  // The buffer starts with a header's length of zeros, so the first kept entry lands at
  // kHistoryHeaderLength. The real header replaces those zeros at offset 0 once the end is
  // reached.
  std::vector<uint8_t> out(kHistoryHeaderLength, 0);
  uint64_t written = 0;  // bytes of `fresh` before out's
  uint64_t last = base;  // sequence of the last entry read
  std::optional<uint64_t> first_kept;
  // Maps a record number to the offset in the new file of that record's newest kept entry. An
  // entry for one record links back to it. A bulk entry (count > 1) gets link 0, so its records'
  // chains start over with it.
  std::unordered_map<uint32_t, uint64_t> newest;
  auto spill = [&]() -> int {
    const int e = fresh.write_at(written, out.data(), out.size()).error;
    written += out.size();
    out.clear();
    return e;
  };
  HistoryEntry e;
  uint64_t previous = 0, next = 0;
  for (uint64_t at = kHistoryHeaderLength;; at = next) {
    switch (old.read(at, e, previous, next)) {
      case HistoryReader::Got::kEntry:
        break;
      case HistoryReader::Got::kEnd: {
        if (int error = spill()) return failed(fresh.path(), error);
        const std::vector<uint8_t> header =
            encode_history_header(new_history_identity(history_now()), first_kept ? *first_kept - 1 : last);
        if (int error = fresh.write_at(0, header.data(), header.size()).error)
          return failed(fresh.path(), error);
        return "";
      }
      case HistoryReader::Got::kDamaged:
        return old_path + ": " + old.why() + "; nothing removed";
      case HistoryReader::Got::kError:
        return failed(old_path, old.error());
    }
    last = e.sequence;
    // Only the leading run of older entries is dropped. Once one entry is kept, every later one is
    // kept whatever its time, so the kept sequence numbers follow on from the base without gaps.
    if (e.utc_seconds < before && !first_kept) {
      ++removed;
      continue;
    }
    if (!first_kept) first_kept = e.sequence;
    const uint64_t offset = written + out.size();
    uint64_t link = 0;
    if (e.count == 1)
      if (auto it = newest.find(e.record); it != newest.end()) link = it->second;
    for (uint64_t r = e.record; r < uint64_t{e.record} + e.count; ++r)
      newest[static_cast<uint32_t>(r)] = offset;
    encode_history_entry(e, link, out);
    // Writing out each megabyte or so keeps the buffer bounded for a long history.
    if (out.size() >= (size_t{1} << 20))
      if (int error = spill()) return failed(fresh.path(), error);
  }
}

std::string prune_open(const FileDef& file, int64_t before, uint64_t& removed) {
  const std::string data_path = engine().file(file.id).data->path();
  const std::string path = history_path(data_path);
  std::string fresh_path = path;
  fresh_path.back() = 'N';  // .HST -> .HSN
  int error = 0;
  std::unique_ptr<platform::File> old = files().open(path, platform::Access::kReadOnly, error);
  // A missing history file is not a failure: there is nothing to prune.
  if (!old) return files().exists(path) ? failed(path, error) : "";
  const uint64_t length = old->size(error);
  if (error) return failed(path, error);
  HistoryReader reader(*old, length);
  uint64_t identity = 0, base = 0;
  if (length == 0) return "";
  if (!reader.header(identity, base)) return path + ": not a history file; nothing removed";
  std::unique_ptr<platform::File> fresh = files().open(fresh_path, platform::Access::kCreate, error);
  if (!fresh) return failed(fresh_path, error);
  if (std::string problem = rewrite(reader, path, *fresh, before, base, removed); !problem.empty()) {
    fresh.reset();
    files().remove(fresh_path);
    return problem;
  }
  // With nothing removed, the copy is thrown away and the old file is left untouched.
  if (removed == 0) {
    fresh.reset();
    files().remove(fresh_path);
    return "";
  }
  if ((error = fresh->flush())) return failed(fresh_path, error);
  fresh.reset();
  old.reset();
  if ((error = files().rename(fresh_path, path))) return failed(path, error);
  // The index's offsets describe the old file, so it cannot be kept after the rename.
  files().remove(history_index_path(data_path));
  if ((error = files().sync_directory(path))) return failed(path, error);
  return "";
}

}  // namespace

std::string prune_history(const FileDef& file, int64_t before, uint64_t& removed) {
  removed = 0;
  const int code = OPEN(file);
  // The engine's read-only open means another program holds the file for writing, so it is closed
  // again and the prune is refused.
  if (code == kOpenedReadOnly) {
    CLOSE(file);
    return std::string(file.name) + " is in use by another program; nothing removed";
  }
  if (code != 0) return std::string(file.name) + ": " + std::string(ERROR_TEXT()) + "; nothing removed";
  std::string problem = prune_open(file, before, removed);
  CLOSE(file);
  return problem;
}

}  // namespace storage
