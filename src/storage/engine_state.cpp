#include "storage/engine_state.h"

#include <algorithm>
#include <new>

#include "platform/run_state.h"
#include "platform/services.h"
#include "storage/engine_support.h"
#include "storage/error_codes.h"
#include "storage/file_name.h"
#include "storage/globals.h"
#include "storage/halt.h"
#include "storage/history.h"
#include "storage/journal.h"
#include "storage/journal_bounds.h"
#include "storage/record_ops.h"

namespace storage {
namespace {

platform::Files& files() { return *platform::services().files; }

}  // namespace

Engine& engine() {
  static Engine instance;
  return instance;
}

void reset_engine() {
  close_all();
  engine() = Engine{};
}

void reset_state() {
  reset_engine();
  globals() = Globals{};
  set_halt_handler(nullptr);
  set_wait_handler(nullptr);
}

namespace {
[[maybe_unused]] const bool kResetRegistered = platform::register_state_reset(reset_state);
}  // namespace

std::string marker_path(const std::string& data_path) {
  size_t slash = data_path.rfind('/');
  size_t dot = data_path.rfind('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                         ? data_path.substr(0, dot)
                         : data_path;
  return base + ".DIRTY";
}

ErrorCode report(ErrorCode code) {
  engine().error_code = code;
  engine().error_from_os = false;
  return code;
}

ErrorCode report_os(platform::OsError error) {
  const ErrorCode code = report(os_code(error));
  engine().error_from_os = true;
  return code;
}

ErrorCode open_code(ErrorCode code) {
  return code == os_code(platform::kSharingViolation) ? kSharingViolation : code;
}

namespace {

// Opens the journal file of `path` for writing.
std::unique_ptr<platform::File> open_journal(const std::string& path, platform::Access access) {
  int error = 0;
  std::unique_ptr<platform::File> file = files().open(path, access, error);
  if (!file && access == platform::Access::kCreate) halt_io(path, as_os_error(error));
  return file;
}

// Writes a fresh journal header and makes it durable; a refusal stops.
void start_journal(platform::File& journal, uint64_t generation, uint32_t flags, bool sync_directory) {
  const std::vector<uint8_t> header =
      encode_journal_header(JournalHeader{kJournalVersion, flags, generation});
  platform::IoResult r = journal.write_at(0, header.data(), header.size());
  if (!r.error) r.error = journal.flush();
  if (!r.error && sync_directory) r.error = files().sync_directory(journal.path());
  if (r.error) halt_io(journal.path(), as_os_error(r.error));
}

// Makes the journal of `data_path` empty and durable, asking for a rebuild
// when `flags` say so, and returns it open. The file is never cut: a
// journal already there (left by a crash, and perhaps still needed) is
// overwritten in place, header first and flushed, so that a power cut at any
// point leaves either the old journal or the new one. The new generation
// starts above every record head left in the file, so that none of them can
// pass for a record of the new one, and a request for a rebuild (or a
// journal that cannot be read as one) carries over.
struct FreshJournal {
  std::unique_ptr<platform::File> file;
  uint64_t generation = 1;
  uint64_t size = kJournalHeaderLength;
  uint32_t flags = 0;
};

FreshJournal fresh_journal(const std::string& data_path, uint32_t flags) {
  const std::string path = marker_path(data_path);
  FreshJournal j;
  j.flags = flags;
  int error = 0;
  j.file = files().open(path, platform::Access::kCreateNew, error);
  if (j.file) {
    start_journal(*j.file, j.generation, j.flags, true);
    return j;
  }
  j.file = files().open(path, platform::Access::kReadWrite, error);
  if (!j.file) halt_io(path, as_os_error(error));
  const JournalContents old = read_journal(*j.file, error);
  if (!error && (!old.trusted || old.records != 0 || (old.header.flags & kJournalRekey)))
    j.flags |= kJournalRekey;
  if (!error) j.generation = highest_journal_generation(*j.file, error) + 1;
  if (!error) j.size = std::max<uint64_t>(j.file->size(error), kJournalHeaderLength);
  if (error) halt_io(path, as_os_error(error));
  start_journal(*j.file, j.generation, j.flags, false);
  return j;
}

// A journal that is no longer needed gets a clean header (flushed) before it
// is removed: should the removal be lost to a power cut, the next start
// finds an empty journal and no request for a rebuild. Best effort: a
// journal that cannot be cleaned or removed costs a rebuild at most.
void retire_journal(std::unique_ptr<platform::File> journal, uint64_t generation,
                    const std::string& data_path) {
  if (journal) {
    const std::vector<uint8_t> header =
        encode_journal_header(JournalHeader{kJournalVersion, 0, generation + 1});
    if (!journal->write_at(0, header.data(), header.size()).error) journal->flush();
    journal.reset();
  }
  remove_marker(data_path);
}

// Replays a journal left behind onto the data file (through its own handle,
// `record.inner(0)`) and its key files, flushes them, and removes the
// journal. Returns 0, or 46 when the journal cannot be trusted (damaged,
// foreign, or with a range out of bounds: journal_bounds.h) or asks for a
// rebuild (the journal then stays). The journal is read and replayed a
// piece at a time, whatever its length.
ErrorCode recover(const FileDef& def, DataFile& data, ChangeRecord& record, std::string_view stop_text) {
  const std::string path = marker_path(data.path());
  std::unique_ptr<platform::File> journal = open_journal(path, platform::Access::kReadWrite);
  if (!journal) return kRebuildKeys;
  // The key files as they are; a missing one must not be written to.
  int error = 0;
  const size_t files_in_set = history_index_slot(def) + 1u;
  std::vector<std::unique_ptr<platform::File>> keys(files_in_set);
  std::vector<platform::File*> targets(files_in_set, nullptr);
  targets[0] = record.inner(0);
  for (size_t k = 1; k <= def.keys.size(); ++k) {
    keys[k] =
        files().open(key_file_name(data.path(), static_cast<int>(k)), platform::Access::kReadWrite, error);
    targets[k] = keys[k].get();
  }
  // The history files as they are; the ranges of one that is missing (it
  // may be deleted) are not written. Journals of earlier versions name
  // neither.
  const std::string history[2] = {history_path(data.path()), history_index_path(data.path())};
  for (size_t h = 0; h < 2; ++h) {
    keys[history_log_slot(def) + h] = files().open(history[h], platform::Access::kReadWrite, error);
    targets[history_log_slot(def) + h] = keys[history_log_slot(def) + h].get();
  }
  JournalBounds bounds(def, targets);
  if (bounds.error()) return kRebuildKeys;
  const JournalContents contents = read_journal(*journal, error, &bounds);
  if (error || !contents.trusted) return kRebuildKeys;

  if (contents.records != 0) {
    for (size_t i = 0; i <= def.keys.size(); ++i)
      if (!targets[i]) return kRebuildKeys;
    bool failed = false;
    platform::RetryRewrite note_failure([&failed] {
      failed = true;
      return 0;
    });
    const int e = replay_journal(*journal, contents,
                                 [&](uint8_t file, uint64_t offset, const uint8_t* bytes, size_t count) {
                                   platform::File* f = targets[file];
                                   if (!f) return 0;  // a history file deleted
                                   if (int w = f->write_at(offset, bytes, count).error)
                                     halt_io(f->path(), as_os_error(w));
                                   return 0;
                                 });
    if (e) halt_io(journal->path(), as_os_error(e));
    for (platform::File* f : targets)
      if (f)
        if (int flushed = f->flush()) halt_io(f->path(), as_os_error(flushed));
    data.reload_header(stop_text);
    if (failed) {
      start_journal(*journal, contents.header.generation + 1, kJournalRekey, false);
      return kRebuildKeys;
    }
  }
  if (contents.header.flags & kJournalRekey) return kRebuildKeys;
  journal.reset();
  remove_marker(data.path());
  return kNoError;
}

ErrorCode open_unchecked(const FileDef& def, std::string_view stop_text, bool check_marker) {
  OpenFile& of = engine().file(def.id);
  if (of.is_open()) return kFileAlreadyOpen;
  std::string name;
  if (ErrorCode code = data_file_name(def.name, name)) return code;
  const std::string path = files().full_path(name);

  OpenResult opened = open_data_file(def, path, stop_text);
  if (!opened.file) return open_code(opened.code);
  for (const OpenFile& other : engine().files)
    if (other.is_open() && other.data->path() == path) return kFileAlreadyOpen;
  const bool read_only = opened.file->read_only();
  auto change = std::make_unique<ChangeRecord>();
  opened.file->record_changes(*change);
  // A program that could not take the file for writing leaves the journal
  // to the one that holds it.
  if (!read_only && check_marker && files().exists(marker_path(path)))
    if (ErrorCode code = recover(def, *opened.file, *change, stop_text)) return code;
  // Slots placed elsewhere than the declaration puts them, or more slots
  // than the file holds, would send later writes over the tables or far
  // beyond the end. While a journal that was not replayed is there (a
  // cut-off change), the holder's start-up repairs the header from the
  // file's length instead.
  if (!files().exists(marker_path(path))) {
    if (!opened.file->slots_fit()) halt(std::string(stop_text), kInvalidDataFile);
    if (!read_only) opened.file->cut_unreferenced_tail();
  }

  std::vector<std::unique_ptr<KeyFile>> keys;
  for (const KeyDef* key : def.keys) {
    auto kf = std::make_unique<KeyFile>(*key);
    ErrorCode code =
        kf->open(key_file_name(path, key->number),
                 read_only ? platform::Access::kReadOnly : platform::Access::kReadWrite, stop_text);
    if (code) return code;  // the key files opened so far and the data file close here
    kf->record_changes(*change);
    keys.push_back(std::move(kf));
  }
  of = OpenFile{};
  of.change = std::move(change);
  of.data = std::move(opened.file);
  of.keys = std::move(keys);
  of.kept.assign(def.keys.size(), KeyImage{});
  return read_only ? kOpenedReadOnly : kNoError;
}

}  // namespace

ErrorCode open_file(const FileDef& def, std::string_view stop_text, bool check_marker) {
  try {
    return open_unchecked(def, stop_text, check_marker);
  } catch (const std::bad_alloc&) {
    halt(std::string(stop_text), kInsufficientMemory);
  }
}

OpenFile& ensure_open(const FileDef& def, std::string_view op_text) {
  OpenFile& of = engine().file(def.id);
  if (!of.is_open()) {
    ErrorCode code = with_stop_text(op_text, [&] { return open_file(def, op_text); });
    if (code != kNoError && code != kOpenedReadOnly) halt(std::string(op_text), code);
  }
  return of;
}

void close_file(OpenFile& of) {
  if (!of.is_open()) return;
  const std::string path = of.data->path();
  bool remove = false;
  if (of.journal_state != JournalState::kNone) {
    // Changes of a batch that was never committed are dropped.
    of.change->discard();
    bool clean = false;
    // After a stop in the middle of a change's writes to the files, a
    // checkpoint would empty the journal of the one record that can finish
    // them: the journal keeps it, and the next start replays it. After the
    // operator answered Abort to a failing disk, the program ends at once:
    // nothing is flushed again (the journal holds every change since the
    // last checkpoint, and the next start replays and re-keys).
    if (!of.writing_out && !platform::disk_abort_answered()) {
      try {
        clean = checkpoint(of, false);
      } catch (const platform::ProgramAbort&) {
        // The operator ends the program: the journal stays for the next start.
      }
    }
    remove = clean && !of.interrupted && !of.failed;
    if (!remove && of.journal) {
      // Best effort: a journal that cannot say so still replays.
      const std::vector<uint8_t> header =
          encode_journal_header(JournalHeader{kJournalVersion, kJournalRekey, of.journal_generation});
      if (!of.journal->write_at(0, header.data(), header.size()).error) of.journal->flush();
    }
  }
  of = OpenFile{};  // closes the key files, the data file and the journal
  if (remove) remove_marker(path);
}

void write_marker(const std::string& data_path) { fresh_journal(data_path, kJournalRekey); }

void remove_marker(const std::string& data_path) {
  // A journal that cannot be removed only costs a replay at the next start.
  files().remove(marker_path(data_path));
}

void retire_marker(const std::string& data_path) {
  std::unique_ptr<platform::File> journal =
      open_journal(marker_path(data_path), platform::Access::kReadWrite);
  int error = 0;
  const uint64_t generation = journal ? highest_journal_generation(*journal, error) : 0;
  retire_journal(error ? nullptr : std::move(journal), generation, data_path);
}

void retire_marker(OpenFile& of) {
  retire_journal(std::move(of.journal), of.journal_generation, of.data->path());
  of.journal_state = JournalState::kNone;
}

void mark_changing(OpenFile& of, bool rebuild) {
  if (of.journal_state != JournalState::kNone && !rebuild) return;
  if (of.journal_state != JournalState::kNone) {
    // Emptied by the checkpoint; from here on it asks for a rebuild.
    checkpoint(of);
    start_journal(*of.journal, of.journal_generation, kJournalRekey, false);
    of.journal_state = JournalState::kRekey;
    return;
  }
  FreshJournal j = fresh_journal(of.data->path(), rebuild ? kJournalRekey : 0);
  of.journal = std::move(j.file);
  of.journal_generation = j.generation;
  of.journal_sequence = 0;
  of.journal_end = kJournalHeaderLength;
  of.journal_size = j.size;
  of.journal_state = (j.flags & kJournalRekey) != 0 ? JournalState::kRekey : JournalState::kOpen;
}

Change::Change(OpenFile& of) : of_(of), was_(of.interrupted) {
  of_.interrupted = true;
  of_.change->begin();
}

Change::~Change() {
  if (!done_) of_.change->discard();
}

void Change::done() {
  done_ = true;
  of_.interrupted = was_;
  if (!engine().batch) commit(of_);
}

void commit(OpenFile& of) { commit(of, of.change->take()); }

void commit(OpenFile& of, std::vector<WriteRange> ranges) {
  if (ranges.empty()) return;
  platform::File& journal = *of.journal;
  const uint64_t sequence = of.journal_sequence + 1;
  const uint64_t at = of.journal_end;
  const uint64_t end = at + journal_record_length(ranges);
  // Past the file's end the file grows by whole steps, the zeros written
  // with the record, so that later records overwrite blocks it already has.
  const uint64_t size =
      std::max(of.journal_size, (end + kJournalGrowth - 1) / kJournalGrowth * kJournalGrowth);
  const uint64_t zeros = end > of.journal_size ? size - end : 0;
  auto write_record = [&] {
    return write_journal_record(journal, at, of.journal_generation, sequence, ranges, zeros);
  };
  {
    // A Retry writes the record again before the failed write or flush is
    // repeated: a failed flush may have dropped it.
    platform::RetryRewrite again(write_record);
    int error = write_record();
    if (!error) error = journal.flush();
    if (error) halt_io(journal.path(), as_os_error(error));
  }
  ++of.journal_sequence;
  of.journal_end = end;
  of.journal_size = size;

  // The change is durable; the files follow without a flush. A stop in the
  // middle of these writes leaves them half done until the journal replays.
  const bool was = of.interrupted;
  of.interrupted = true;
  of.writing_out = true;
  {
    std::string failed_path;
    platform::RetryRewrite again([&] {
      of.failed = true;
      return of.change->write_out(ranges, failed_path);
    });
    if (int e = of.change->write_out(ranges, failed_path)) halt_io(failed_path, as_os_error(e));
  }
  of.interrupted = was;
  of.writing_out = false;
  of.unflushed.push_back(std::move(ranges));
  if (of.failed && of.journal_state != JournalState::kRekey) {
    // From now on the journal asks for a rebuild, whatever happens next.
    start_journal(journal, of.journal_generation, kJournalRekey, false);
    of.journal_state = JournalState::kRekey;
  }
  if (of.journal_end > engine().journal_limit) checkpoint(of);
}

bool checkpoint(OpenFile& of, bool stop) {
  if (!of.is_open() || !of.journal || (of.unflushed.empty() && of.journal_end <= kJournalHeaderLength))
    return true;
  auto fail = [&](const std::string& path, int error) {
    if (stop) halt_io(path, as_os_error(error));
    return false;
  };
  {
    // A failed flush may have dropped bytes of any record since the last
    // checkpoint: a Retry writes them all again first.
    std::string failed_path;
    platform::RetryRewrite again([&] {
      of.failed = true;
      for (const auto& ranges : of.unflushed)
        if (int e = of.change->write_out(ranges, failed_path)) return e;
      return 0;
    });
    if (int e = of.data->try_flush()) return fail(of.data->path(), e);
    for (auto& kf : of.keys)
      if (int e = kf->try_flush()) return fail(kf->path(), e);
    if (int e = flush_history(of, failed_path)) return fail(failed_path, e);
  }
  // The files hold every record: empty the journal by raising its
  // generation in the header (one write within a sector), which leaves its
  // records behind as those of an earlier generation. A crash before that
  // is durable replays them again, to the same effect.
  platform::File& journal = *of.journal;
  const uint32_t flags = of.failed || of.journal_state == JournalState::kRekey ? kJournalRekey : 0;
  const std::vector<uint8_t> header =
      encode_journal_header(JournalHeader{kJournalVersion, flags, of.journal_generation + 1});
  platform::IoResult r;
  {
    platform::RetryRewrite again([&] { return journal.write_at(0, header.data(), header.size()).error; });
    r = journal.write_at(0, header.data(), header.size());
    if (!r.error) r.error = journal.flush();
  }
  if (r.error) return fail(journal.path(), r.error);
  ++of.journal_generation;
  of.journal_sequence = 0;
  of.journal_end = kJournalHeaderLength;
  of.unflushed.clear();
  // A record far past the limit (a large batch) grew the file. Now that
  // nothing in it belongs to the current generation, cut it back to about
  // the limit, so that a recovery reads a few MB and not the whole batch.
  // A cut that fails only leaves the file longer.
  const uint64_t keep =
      (engine().journal_limit + kJournalGrowth - 1) / kJournalGrowth * kJournalGrowth + kJournalGrowth;
  if (of.journal_size > keep && journal.truncate(keep) == 0) of.journal_size = keep;
  return true;
}

void keys_disagree(OpenFile& of) {
  if (!of.data->read_only()) {
    mark_changing(of);
    of.interrupted = true;
  }
  halt(of.data->path(), kRebuildKeys);
}

}  // namespace storage
