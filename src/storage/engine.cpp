#include "storage/engine.h"

#include <new>

#include "platform/services.h"
#include "storage/engine_support.h"
#include "storage/error_codes.h"
#include "storage/file_name.h"
#include "storage/record_ops.h"

namespace storage {
namespace {

platform::Files& files() { return *platform::services().files; }

std::string io_text(const std::string& path, int error) { return path + " :" + std::to_string(error); }

}  // namespace

Engine& engine() {
  static Engine instance;
  return instance;
}

void reset_engine() {
  close_all();
  engine() = Engine{};
}

std::string marker_path(const std::string& data_path) {
  size_t slash = data_path.rfind('/');
  size_t dot = data_path.rfind('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                         ? data_path.substr(0, dot)
                         : data_path;
  return base + ".DIRTY";
}

int report(int code) {
  engine().error_code = code;
  engine().error_from_os = false;
  return code;
}

int report_os(int code) {
  report(code);
  engine().error_from_os = true;
  return code;
}

int open_code(int os_error) { return os_error == platform::kSharingViolation ? kSharingViolation : os_error; }

namespace {

int open_unchecked(const FileDef& def, std::string_view stop_text, bool check_marker) {
  OpenFile& of = engine().file(def.id);
  if (of.is_open()) return kFileAlreadyOpen;
  std::string name;
  if (int code = data_file_name(def.name, name)) return code;
  const std::string path = files().full_path(name);

  OpenResult opened = open_data_file(def, path, stop_text);
  if (!opened.file) return open_code(opened.code);
  for (const OpenFile& other : engine().files)
    if (other.is_open() && other.data->path() == path) return kFileAlreadyOpen;
  const bool read_only = opened.file->read_only();
  const bool marker = files().exists(marker_path(path));
  // A program that could not take the file for writing leaves the marker to
  // the one that holds it.
  if (!read_only && check_marker && marker) return kRebuildKeys;
  // Slots placed elsewhere than the declaration puts them, or more slots
  // than the file holds, would send later writes over the tables or far
  // beyond the end. After a cut-off change (marker present) the holder's
  // start-up repairs the header from the file's length instead.
  if (!marker && !opened.file->slots_fit()) halt(std::string(stop_text), kInvalidDataFile);

  std::vector<std::unique_ptr<KeyFile>> keys;
  for (const KeyDef* key : def.keys) {
    auto kf = std::make_unique<KeyFile>(*key);
    int code = kf->open(key_file_name(path, key->number),
                        read_only ? platform::Access::kReadOnly : platform::Access::kReadWrite, stop_text);
    if (code) return code;  // the key files opened so far and the data file close here
    keys.push_back(std::move(kf));
  }
  of = OpenFile{};
  of.data = std::move(opened.file);
  of.keys = std::move(keys);
  of.kept.assign(def.keys.size(), KeyImage{});
  of.data->record_changes(*of.change);
  for (auto& kf : of.keys) kf->record_changes(*of.change);
  return read_only ? kOpenedReadOnly : 0;
}

}  // namespace

int open_file(const FileDef& def, std::string_view stop_text, bool check_marker) {
  try {
    return open_unchecked(def, stop_text, check_marker);
  } catch (const std::bad_alloc&) {
    halt(std::string(stop_text), kInsufficientMemory);
  }
}

OpenFile& ensure_open(const FileDef& def, std::string_view op_text) {
  OpenFile& of = engine().file(def.id);
  if (!of.is_open()) {
    int code = with_stop_text(op_text, [&] { return open_file(def, op_text); });
    if (code != 0 && code != kOpenedReadOnly) halt(std::string(op_text), code);
  }
  return of;
}

void close_file(OpenFile& of) {
  if (!of.is_open()) return;
  const std::string path = of.data->path();
  const bool remove = of.marked && !of.interrupted && !of.failed;
  of = OpenFile{};  // closes the key files and the data file
  if (remove) remove_marker(path);
}

void write_marker(const std::string& data_path) {
  const std::string path = marker_path(data_path);
  int error = 0;
  std::unique_ptr<platform::File> file = files().open(path, platform::Access::kCreate, error);
  if (!file) halt(io_text(path, error), error);
  static constexpr char kText[] = "changes in progress; the key files are rebuilt at the next start\n";
  platform::IoResult r = file->write_at(0, kText, sizeof kText - 1);
  if (!r.error) r.error = file->flush();
  if (!r.error) r.error = files().sync_directory(path);
  if (r.error) halt(io_text(path, r.error), r.error);
}

void remove_marker(const std::string& data_path) {
  // A marker that cannot be removed only costs a rebuild at the next start.
  files().remove(marker_path(data_path));
}

void mark_changing(OpenFile& of) {
  if (of.marked) return;
  write_marker(of.data->path());
  of.marked = true;
}

Change::Change(OpenFile& of)
    : of_(of), was_(of.interrupted), rewrite_([&of] {
        of.failed = true;
        return of.change->rewrite();
      }) {
  of_.interrupted = true;
  of_.change->begin();
}

void flush_change(OpenFile& of, const std::vector<bool>& changed) {
  of.data->flush();
  for (size_t k = 0; k < changed.size(); ++k)
    if (changed[k]) of.keys[k]->flush();
}

void keys_disagree(OpenFile& of) {
  if (!of.data->read_only()) {
    mark_changing(of);
    of.interrupted = true;
  }
  halt(of.data->path(), kRebuildKeys);
}

}  // namespace storage
