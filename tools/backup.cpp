#include "tools/backup.h"

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/services.h"
#include "storage/catalogue.h"
#include "storage/engine_support.h"
#include "storage/field_storage.h"
#include "storage/file_name.h"
#include "storage/halt.h"
#include "storage/history_restore.h"
#include "storage/key_file.h"
#include "storage/key_image.h"
#include "storage/key_rebuild.h"
#include "tools/check.h"
#include "tools/data_reader.h"
#include "tools/journal_replay.h"
#include "tools/listed.h"

namespace tools {
namespace {

constexpr size_t kChunk = size_t{1} << 20;

std::string dat_name(const storage::FileDef& def) { return storage::data_file_name(def); }
std::string old_name(const storage::FileDef& def) { return std::string(def.name) + ".OLD"; }

// The installed file services made `files` while it lives.
class InFiles {
 public:
  explicit InFiles(platform::Files& files) : scope_(with(files)) {}

 private:
  static platform::Services with(platform::Files& files) {
    platform::Services s = platform::services();
    s.files = &files;
    return s;
  }
  platform::ServicesScope scope_;
};

enum class Copied { kWhole, kShort, kFailed };

// Copies bytes [from, to) of `in` to the same place in `out`. kShort when
// `in` ends before `to`; kFailed (with `problem`) when a read or write fails.
Copied copy_range(platform::File& in, platform::File& out, uint64_t from, uint64_t to, std::string& problem) {
  std::vector<uint8_t> buffer(kChunk);
  for (uint64_t at = from; at < to;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, to - at));
    platform::IoResult r = in.read_at(at, buffer.data(), n);
    if (r.error) {
      problem = failed(in.path(), "cannot be read", r.error);
      return Copied::kFailed;
    }
    if (r.bytes == 0) return Copied::kShort;
    r = out.write_at(at, buffer.data(), r.bytes);
    if (r.error) {
      problem = failed(out.path(), "cannot be written", r.error);
      return Copied::kFailed;
    }
    at += r.bytes;
  }
  return Copied::kWhole;
}

// True when bytes [from, to) of `a` and `b` are the same and can be read.
bool same_range(platform::File& a, platform::File& b, uint64_t from, uint64_t to) {
  std::vector<uint8_t> x(kChunk), y(kChunk);
  for (uint64_t at = from; at < to;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, to - at));
    platform::IoResult ra = a.read_at(at, x.data(), n), rb = b.read_at(at, y.data(), n);
    if (ra.error || rb.error || ra.bytes != n || rb.bytes != n || std::memcmp(x.data(), y.data(), n) != 0)
      return false;
    at += n;
  }
  return true;
}

// `check` over the files of `files`; empty when everything is consistent,
// else its report.
std::string check_in(platform::Files& files, const CheckOptions& options) {
  InFiles in(files);
  std::ostringstream report;
  return check_files(report, options) ? std::string() : report.str();
}

// Removes the files of a data file that a backup does not hold: key files
// and the journal.
void remove_companions(platform::Files& files, const storage::FileDef& def) {
  std::string path = files.full_path(dat_name(def));
  for (const storage::KeyDef* key : def.keys) files.remove(storage::key_file_name(path, key->number));
  files.remove(storage::marker_path(path));
}

// One consistent copy of a data file (see backup.h); empty or what failed.
std::string back_up(platform::Files& data, platform::Files& copy, const storage::FileDef& def,
                    int& attempts) {
  const std::string from = data.full_path(dat_name(def));
  const std::string to = copy.full_path(dat_name(def));
  remove_companions(copy, def);
  if (!data.exists(from)) {
    copy.remove(to);
    return {};
  }
  int error = 0;
  std::unique_ptr<platform::File> in = data.open(from, platform::Access::kReadOnly, error);
  if (!in) return failed(from, "cannot be opened", error);
  std::string last_check;
  for (attempts = 1; attempts <= kBackupAttempts; ++attempts) {
    // A change caught in its middle: give the writer a moment to finish it.
    if (attempts > 1) std::this_thread::sleep_for(std::chrono::milliseconds(attempts));
    DataHeaderView before, after;
    std::string problem = read_data_header(*in, def, before);
    if (!problem.empty()) return from + ": " + problem;
    std::unique_ptr<platform::File> out = copy.open(to, platform::Access::kCreate, error);
    if (!out) return failed(to, "cannot be created", error);
    platform::IoResult w = out->write_at(0, before.raw.data(), before.raw.size());
    if (w.error) return failed(to, "cannot be written", w.error);
    const uint64_t end = before.data_offset + uint64_t{before.slot_count} * before.slot_length;
    Copied copied = copy_range(*in, *out, before.raw.size(), end, problem);
    if (copied == Copied::kFailed) return problem;
    if (copied == Copied::kShort) continue;  // a header out ahead of its slot
    problem = read_data_header(*in, def, after);
    if (!problem.empty()) return from + ": " + problem;
    if (after.raw != before.raw) continue;                         // a change began while it was copied
    if (!same_range(*in, *out, before.raw.size(), end)) continue;  // slots of a change came in
    if (int e = out->flush()) return failed(to, "cannot be flushed", e);
    out.reset();
    if (int e = copy.sync_directory(to)) return failed(to, "directory cannot be synced", e);
    last_check = check_in(copy, {.keys = false});
    if (last_check.empty()) return {};
  }
  return from + ": no consistent copy after " + std::to_string(kBackupAttempts) + " attempts" +
         (last_check.empty() ? std::string() : "; check of the last copy:\n" + last_check);
}

// Rebuilds every key file of a data file from its slots, read through `file`.
std::string rebuild_keys(platform::File& file, const storage::FileDef& def) {
  DataHeaderView view;
  std::string problem = read_data_header(file, def, view);
  if (!problem.empty()) return file.path() + ": " + problem;
  std::vector<std::unique_ptr<storage::KeyBuilder>> builders;
  for (const storage::KeyDef* key : def.keys)
    builders.push_back(
        std::make_unique<storage::KeyBuilder>(*key, storage::key_file_name(file.path(), key->number)));
  if (!for_each_slot(file, view, [&](const SlotView& s) {
        if (!s.live()) return;
        for (auto& b : builders) b->add(s.number, s.record);
      }))
    return file.path() + ": slots cannot be read";
  for (auto& b : builders) b->finish();
  return {};
}

struct Restoring {
  const storage::FileDef* def;
  std::string path;
  bool existed = false;
  std::unique_ptr<platform::File> held;  // deny-write, until the end
};

std::string restore_one(platform::Files& copy, platform::Files& data, Restoring& r) {
  int error = 0;
  const std::string from = copy.full_path(dat_name(*r.def));
  std::unique_ptr<platform::File> in = copy.open(from, platform::Access::kReadOnly, error);
  if (!in) return failed(from, "cannot be opened", error);
  uint64_t length = in->size(error);
  if (error) return failed(in->path(), "cannot read its length", error);
  storage::write_marker(r.path);
  if (!r.held) {
    std::unique_ptr<platform::File> created = data.open(r.path, platform::Access::kCreate, error);
    if (!created) return failed(r.path, "cannot be created", error);
    created.reset();
    r.held = data.open(r.path, platform::Access::kReadWriteDenyWrite, error);
    if (!r.held) return failed(r.path, "cannot be opened", error);
  }
  if (int e = r.held->truncate(0)) return failed(r.path, "cannot be truncated", e);
  std::string problem;
  if (copy_range(*in, *r.held, 0, length, problem) == Copied::kFailed) return problem;
  if (int e = r.held->flush()) return failed(r.path, "cannot be flushed", e);
  problem = rebuild_keys(*r.held, *r.def);
  if (!problem.empty()) return problem;
  storage::remove_marker(r.path);
  return {};
}

void quiet_halt(const storage::ProgramHalt&) {}

// True when both file services reach one directory (by the same path or
// another name of it): a file made through one is seen through the other.
bool same_directory(platform::Files& a, platform::Files& b) {
  const std::string probe = "INVTOOL.PRB";
  int error = 0;
  if (!a.open(a.full_path(probe), platform::Access::kCreate, error)) return false;
  bool same = b.exists(b.full_path(probe));
  a.remove(a.full_path(probe));
  return same;
}

// Holds every file to be replaced before anything is written; false (with
// the reason on `err`) when one is held by another program or cannot be
// opened.
bool hold_files(platform::Files& data, std::vector<Restoring>& files, std::ostream& err) {
  for (Restoring& r : files) {
    if (!r.existed) continue;
    int error = 0;
    r.held = data.open(r.path, platform::Access::kReadWriteDenyWrite, error);
    if (!r.held) {
      err << "invtool: restore: "
          << (error == platform::kSharingViolation ? r.path + " is held by another program; close it first"
                                                   : failed(r.path, "cannot be opened", error))
          << "; nothing restored\n";
      return false;
    }
  }
  return true;
}

// Copies each file about to be replaced to its old name and flushes it, so
// that it is kept until the restore has finished; the problem, or "".
std::string keep_replaced_files(platform::Files& data, std::vector<Restoring>& files) {
  for (Restoring& r : files) {
    if (!r.existed) continue;
    int error = 0;
    std::string old = data.full_path(old_name(*r.def));
    std::unique_ptr<platform::File> keep = data.open(old, platform::Access::kCreate, error);
    std::string problem = keep ? std::string() : failed(old, "cannot be created", error);
    uint64_t length = r.held->size(error);
    if (problem.empty() && error) problem = failed(r.path, "cannot read its length", error);
    if (problem.empty() && copy_range(*r.held, *keep, 0, length, problem) == Copied::kShort)
      problem = r.path + ": shorter than its length";
    if (problem.empty())
      if (int e = keep->flush()) problem = failed(old, "cannot be flushed", e);
    if (!problem.empty()) return problem;
  }
  if (int e = data.sync_directory(data.full_path("")))
    return failed(data.full_path(""), "cannot be synced", e);
  return "";
}

// Keeps the files being replaced, then restores each from the backup; a
// halt of the record engine on the way is a problem, not an exit.
std::string replace_files(platform::Files& copy, platform::Files& data, std::vector<Restoring>& files) {
  storage::HaltHandler previous = storage::set_halt_handler(quiet_halt);
  std::string problem;
  try {
    problem = keep_replaced_files(data, files);
    for (Restoring& r : files) {
      if (!problem.empty()) break;
      problem = restore_one(copy, data, r);
    }
  } catch (const storage::ProgramHalt& h) {
    problem = h.text + " (code " + std::to_string(h.code) + ")";
  }
  storage::set_halt_handler(previous);
  return problem;
}

// ---- What a restore changes ------------------------------------------------

// The live records of a data file, each under what identifies it: the
// image of the file's unique key, or, in a file without one, the record's
// bytes (equal records are then counted, not told apart).
struct Records {
  std::multimap<std::string, std::string> by_identity;  // identity -> record bytes
  std::string problem;
};

const storage::KeyDef* unique_key(const storage::FileDef& def) {
  for (const storage::KeyDef* k : def.keys)
    if (!(k->flags & storage::kKeyDuplicates)) return k;
  return nullptr;
}

Records read_records(platform::Files& files, const storage::FileDef& def) {
  InFiles in(files);
  Records records;
  const storage::KeyDef* key = unique_key(def);
  records.problem = for_each_record(def, [&](uint32_t, const uint8_t* record) {
    std::string bytes(reinterpret_cast<const char*>(record), def.record_length);
    std::string identity = bytes;
    if (key) {
      storage::KeyImage image = storage::key_image(*key, record);
      if (!storage::key_image_is_skipped(*key, image)) identity.assign(image.begin(), image.end());
    }
    records.by_identity.emplace(std::move(identity), std::move(bytes));
  });
  return records;
}

// How a record is named in the plan: its unique key's field, or the file's
// first field, as text.
std::string named(const storage::FileDef& def, const std::string& record) {
  const storage::KeyDef* key = unique_key(def);
  const storage::FieldDef& field = key ? *key->components[0] : *def.fields[0];
  const auto* bytes = reinterpret_cast<const uint8_t*>(record.data()) + field.offset;
  if (field.type == storage::FieldType::kDecimal)
    return storage::unpack_decimal_text(bytes, field.digits, field.decimals);
  std::string text = storage::unpack_string(bytes, field.length);
  text.erase(text.find_last_not_of(' ') + 1);
  return text.empty() ? "(blank)" : platform::cp437_to_utf8(text);
}

std::string records_word(size_t n) { return n == 1 ? "1 record" : std::to_string(n) + " records"; }

// Writes what restoring `r` changes; empty, or why the files cannot be read.
std::string plan(platform::Files& copy, platform::Files& data, const Restoring& r, std::ostream& out) {
  const std::string name = dat_name(*r.def);
  Records backup = read_records(copy, *r.def);
  if (!backup.problem.empty()) return backup.problem;
  if (!r.existed) {
    out << name << ": not here, " << records_word(backup.by_identity.size()) << " in the backup\n";
    return {};
  }
  Records here = read_records(data, *r.def);
  if (!here.problem.empty()) return here.problem;
  out << name << ": " << records_word(here.by_identity.size()) << " here, " << backup.by_identity.size()
      << " in the backup\n";
  std::vector<std::string> lost, changed;
  for (auto it = here.by_identity.begin(); it != here.by_identity.end();) {
    auto [first, last] = backup.by_identity.equal_range(it->first);
    const size_t kept = static_cast<size_t>(std::distance(first, last));
    const auto end = here.by_identity.upper_bound(it->first);
    size_t n = 0;
    for (; it != end; ++it, ++n) {
      if (n >= kept)
        lost.push_back(named(*r.def, it->second));
      else if (unique_key(*r.def) && first->second != it->second)
        changed.push_back(named(*r.def, it->second));
    }
  }
  if (!lost.empty())
    out << name << ": " << records_word(lost.size()) << " here " << (lost.size() == 1 ? "is" : "are")
        << " not in the backup and will be lost: " << first_few(lost) << "\n";
  if (!changed.empty())
    out << name << ": " << records_word(changed.size()) << (changed.size() == 1 ? " goes" : " go")
        << " back to the backup's version: " << first_few(changed) << "\n";
  return {};
}

}  // namespace

int backup_files(platform::Files& data, platform::Files& copy, std::ostream& out, std::ostream& err) {
  if (same_directory(copy, data)) {
    err << "invtool: backup: the backup directory is the data directory\n";
    return 1;
  }
  {
    InFiles in(data);
    if (std::string refusal = replay_journals(all_files(), out); !refusal.empty()) {
      err << "invtool: backup: " << refusal << "; nothing copied\n";
      return 1;
    }
  }
  for (const storage::FileDef* def : storage::FILES) {
    int attempts = 0;
    std::string problem = back_up(data, copy, *def, attempts);
    if (!problem.empty()) {
      err << "invtool: backup failed: " << problem << "\n";
      return 1;
    }
    if (!data.exists(data.full_path(dat_name(*def))))
      out << dat_name(*def) << ": not there, not in the backup\n";
    else
      out << dat_name(*def) << ": copied and checked"
          << (attempts > 1 ? " (copied " + std::to_string(attempts) + " times)" : std::string()) << "\n";
  }
  return 0;
}

int restore_files(platform::Files& copy, platform::Files& data, const Consent& consent, std::ostream& out,
                  std::ostream& err) {
  // Journals and key files are written through the installed services.
  InFiles in(data);
  if (same_directory(copy, data)) {
    err << "invtool: restore: the backup directory is the data directory\n";
    return 1;
  }
  std::vector<Restoring> files;
  for (const storage::FileDef* def : storage::FILES)
    if (copy.exists(copy.full_path(dat_name(*def))))
      files.push_back({def, data.full_path(dat_name(*def)), false, nullptr});
  if (files.empty()) {
    err << "invtool: restore: no data files in " << copy.full_path("") << "\n";
    return 1;
  }
  std::string report = check_in(copy, {.keys = false});
  if (!report.empty()) {
    err << "invtool: restore: the backup fails check; nothing restored\n" << report;
    return 1;
  }
  if (std::string refusal = replay_journals(all_files(), out); !refusal.empty()) {
    err << "invtool: restore: " << refusal << "; nothing restored\n";
    return 1;
  }
  bool replaces = false;
  for (Restoring& r : files) {
    r.existed = data.exists(r.path);
    replaces = replaces || r.existed;
    if (std::string problem = plan(copy, data, r, out); !problem.empty()) {
      err << "invtool: restore: " << problem << "; nothing restored\n";
      return 1;
    }
  }
  out.flush();
  if (replaces && !may_go_on(consent, "Replace the data files here with those of the backup?",
                             "restore: nothing restored", err))
    return 1;
  if (!hold_files(data, files, err)) return 1;
  std::string problem = replace_files(copy, data, files);
  if (problem.empty()) {
    report = check_in(data, {});
    if (!report.empty()) problem = "the restored files fail check:\n" + report;
  }
  if (!problem.empty()) {
    err << "invtool: restore failed: " << problem << "\n";
    for (const Restoring& r : files)
      if (r.existed && data.exists(data.full_path(old_name(*r.def))))
        err << "invtool: the replaced " << dat_name(*r.def) << " is kept as "
            << data.full_path(old_name(*r.def)) << "\n";
    return 1;
  }
  // The history of each file restored: an entry per record the restore
  // added, changed or removed, against the file it replaced.
  for (Restoring& r : files) {
    r.held.reset();
    const std::string unlogged =
        storage::log_replaced_file(*r.def, r.existed ? data.full_path(old_name(*r.def)) : std::string());
    if (!unlogged.empty())
      err << "invtool: restore: " << dat_name(*r.def) << ": no history of the restore: " << unlogged << "\n";
  }
  for (const Restoring& r : files) {
    if (r.existed) data.remove(data.full_path(old_name(*r.def)));
    out << dat_name(*r.def) << ": restored, keys rebuilt\n";
  }
  data.sync_directory(data.full_path(""));
  return 0;
}

}  // namespace tools
