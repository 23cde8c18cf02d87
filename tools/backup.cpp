#include "tools/backup.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services.h"
#include "storage/catalogue.h"
#include "storage/data_file.h"
#include "storage/engine_support.h"
#include "storage/halt.h"
#include "storage/key_file.h"
#include "storage/key_rebuild.h"
#include "tools/check.h"
#include "tools/data_reader.h"

namespace tools {
namespace {

constexpr size_t kChunk = size_t{1} << 20;

std::string dat_name(const storage::FileDef& def) { return std::string(def.name) + ".DAT"; }
std::string old_name(const storage::FileDef& def) { return std::string(def.name) + ".OLD"; }

std::string io_failure(const std::string& path, const std::string& what, int error) {
  return path + ": " + what + " (error " + std::to_string(error) + ")";
}

// Copies bytes [from, to) of `in` to the same place in `out`; returns an
// empty string or what failed.
std::string copy_range(platform::File& in, platform::File& out, uint64_t from, uint64_t to) {
  std::vector<uint8_t> buffer(kChunk);
  for (uint64_t at = from; at < to;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, to - at));
    platform::IoResult r = in.read_at(at, buffer.data(), n);
    if (r.error) return io_failure(in.path(), "cannot be read", r.error);
    if (r.bytes == 0) return in.path() + ": shorter than its header says";
    r = out.write_at(at, buffer.data(), r.bytes);
    if (r.error) return io_failure(out.path(), "cannot be written", r.error);
    at += r.bytes;
  }
  return {};
}

// `check` over the files of `files`; empty when everything is consistent,
// else its report.
std::string check_in(platform::Files& files, bool with_keys) {
  platform::Services services = platform::services();
  services.files = &files;
  platform::ServicesScope scope(services);
  std::ostringstream report;
  return check_files(report, with_keys) ? std::string() : report.str();
}

// Removes the files of a data file that a backup does not hold: key files
// and the change marker.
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
  if (!in) return io_failure(from, "cannot be opened", error);
  std::string last_check;
  for (attempts = 1; attempts <= kBackupAttempts; ++attempts) {
    DataHeaderView before, after;
    std::string problem = read_data_header(*in, def, before);
    if (!problem.empty()) return from + ": " + problem;
    std::unique_ptr<platform::File> out = copy.open(to, platform::Access::kCreate, error);
    if (!out) return io_failure(to, "cannot be created", error);
    platform::IoResult w = out->write_at(0, before.raw.data(), before.raw.size());
    if (w.error) return io_failure(to, "cannot be written", w.error);
    uint64_t end = before.data_offset + uint64_t{before.slot_count} * before.slot_length;
    problem = copy_range(*in, *out, before.raw.size(), end);
    if (!problem.empty()) return problem;
    problem = read_data_header(*in, def, after);
    if (!problem.empty()) return from + ": " + problem;
    if (after.raw != before.raw) continue;  // changed while it was copied
    if (int e = out->flush()) return io_failure(to, "cannot be flushed", e);
    out.reset();
    if (int e = copy.sync_directory(to)) return io_failure(to, "directory cannot be synced", e);
    last_check = check_in(copy, false);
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
        if (s.status & storage::kSlotDeleted) return;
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
  std::unique_ptr<platform::File> in =
      copy.open(copy.full_path(dat_name(*r.def)), platform::Access::kReadOnly, error);
  if (!in) return io_failure(copy.full_path(dat_name(*r.def)), "cannot be opened", error);
  uint64_t length = in->size(error);
  if (error) return io_failure(in->path(), "cannot read its length", error);
  storage::write_marker(r.path);
  if (!r.held) {
    std::unique_ptr<platform::File> created = data.open(r.path, platform::Access::kCreate, error);
    if (!created) return io_failure(r.path, "cannot be created", error);
    created.reset();
    r.held = data.open(r.path, platform::Access::kReadWriteDenyWrite, error);
    if (!r.held) return io_failure(r.path, "cannot be opened", error);
  }
  if (int e = r.held->truncate(0)) return io_failure(r.path, "cannot be truncated", e);
  std::string problem = copy_range(*in, *r.held, 0, length);
  if (!problem.empty()) return problem;
  if (int e = r.held->flush()) return io_failure(r.path, "cannot be flushed", e);
  problem = rebuild_keys(*r.held, *r.def);
  if (!problem.empty()) return problem;
  storage::remove_marker(r.path);
  return {};
}

void quiet_halt(int, const std::string&) {}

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
    r.existed = data.exists(r.path);
    if (!r.existed) continue;
    int error = 0;
    r.held = data.open(r.path, platform::Access::kReadWriteDenyWrite, error);
    if (!r.held) {
      err << "invtool: restore: " << r.path
          << (error == platform::kSharingViolation
                  ? " is held by another program; close it first"
                  : ": cannot be opened (error " + std::to_string(error) + ")")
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
    uint64_t length = r.held->size(error);
    std::string problem =
        !keep ? io_failure(old, "cannot be created", error) : copy_range(*r.held, *keep, 0, length);
    if (problem.empty())
      if (int e = keep->flush()) problem = io_failure(old, "cannot be flushed", e);
    if (!problem.empty()) return problem;
  }
  if (int e = data.sync_directory(data.full_path("")))
    return io_failure(data.full_path(""), "directory cannot be synced", e);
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

}  // namespace

int backup_files(platform::Files& data, platform::Files& copy, std::ostream& out, std::ostream& err) {
  if (same_directory(copy, data)) {
    err << "invtool: backup: the backup directory is the data directory\n";
    return 1;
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

int restore_files(platform::Files& copy, platform::Files& data, std::ostream& out, std::ostream& err) {
  // Markers and key files are written through the installed services.
  platform::Services services = platform::services();
  services.files = &data;
  platform::ServicesScope scope(services);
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
  std::string report = check_in(copy, false);
  if (!report.empty()) {
    err << "invtool: restore: the backup fails check; nothing restored\n" << report;
    return 1;
  }
  if (!hold_files(data, files, err)) return 1;
  std::string problem = replace_files(copy, data, files);
  if (problem.empty()) {
    report = check_in(data, true);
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
  for (const Restoring& r : files) {
    if (r.existed) data.remove(data.full_path(old_name(*r.def)));
    out << dat_name(*r.def) << ": restored, keys rebuilt\n";
  }
  data.sync_directory(data.full_path(""));
  return 0;
}

}  // namespace tools
