// OPEN, CREATE, BUILD, CLOSE and the error state.
#include "storage/file_ops.h"

#include <new>

#include "platform/critical_files.h"
#include "platform/services.h"
#include "storage/engine_support.h"
#include "storage/error_codes.h"
#include "storage/file_name.h"
#include "storage/history_log.h"
#include "storage/key_rebuild.h"
#include "storage/record_ops.h"

namespace storage {
namespace {

platform::Files& files() { return *platform::services().files; }

constexpr std::string_view kOpenText = "ERROR IN OPEN";
constexpr std::string_view kCreateText = "ERROR IN CREATE";
constexpr std::string_view kBuildText = "ERROR IN BUILD";

// Flushes every key file and the data file of a file just written whole.
void flush_whole(OpenFile& of) {
  of.data->flush();
  for (auto& kf : of.keys) kf->flush();
  if (int error = files().sync_directory(of.data->path())) halt_io(of.data->path(), as_os_error(error));
}

// Feeds every live record of the data file, in record-number order, to the
// builders: one pass over the file in large reads.
void feed_builders(DataFile& data, std::vector<std::unique_ptr<KeyBuilder>>& builders) {
  const uint32_t slots = data.header().slot_count;
  const uint32_t length = data.header().slot_length;
  const uint32_t per_block = std::max<uint32_t>(1, (1u << 20) / length);
  std::vector<uint8_t> block(size_t{per_block} * length);
  for (auto& b : builders) b->reserve(data.records());
  for (uint32_t n = 1; n <= slots;) {
    const uint32_t count = std::min(per_block, slots - n + 1);
    data.read_slots(n, count, block.data());
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* slot = block.data() + size_t{i} * length;
      if (slot[0] & kSlotDeleted) continue;
      for (auto& b : builders) b->add(n + i, slot + kSlotPrefixLength);
    }
    n += count;
  }
}

// "/d/INVENTRY.DAT: 2 slots never written among the records were freed: 5, 9".
std::string freed_note(const std::string& path, const std::vector<uint32_t>& freed) {
  constexpr size_t kListed = 20;
  std::string note = path;
  note += ": ";
  note += std::to_string(freed.size());
  note += freed.size() == 1 ? " slot" : " slots";
  note += " never written among the records freed by the start-up repair:";
  for (size_t i = 0; i < freed.size() && i < kListed; ++i) {
    note += ' ';
    note += std::to_string(freed[i]);
  }
  if (freed.size() > kListed) note += " ...";
  return note;
}

void build(const FileDef& def) {
  OpenFile& of = engine().file(def.id);
  // A marker is left by an earlier run only when it is there as BUILD opens
  // the file; one beside a file already open is this run's own.
  bool left_by_crash = false;
  if (!of.is_open()) {
    std::string name;
    if (ErrorCode code = data_file_name(def.name, name)) halt(std::string(kBuildText), code);
    OpenResult opened = open_data_file(def, files().full_path(name), kBuildText);
    if (!opened.file) halt(std::string(kBuildText), open_code(opened.code));
    of = OpenFile{};
    of.data = std::move(opened.file);
    of.data->record_changes(*of.change);
    left_by_crash = !of.data->read_only() && files().exists(marker_path(of.data->path()));
  }
  of.keys.clear();  // closes them: they are about to be written anew
  of.kept.assign(def.keys.size(), KeyImage{});
  of.current = 0;
  of.sequence = -1;
  of.position = KeyPosition{};
  // Rebuilding another program's key files would pull them from under it.
  if (of.data->read_only()) halt(std::string(kBuildText), kExclusiveAccessRequired);

  const std::string path = of.data->path();
  engine().repair_notes.clear();
  // A failure put to the operator during the rebuild may have lost pages
  // that a Retry cannot write again: the marker then stays for the next
  // start.
  platform::RetryRewrite note_failure([&of] {
    of.failed = true;
    return 0;
  });
  if (!left_by_crash && !of.data->slots_fit()) halt(std::string(kBuildText), kInvalidDataFile);
  // A journal that asks for a rebuild stays until the keys are whole again.
  mark_changing(of, true);
  of.interrupted = true;
  if (left_by_crash) {
    // A change was cut off: the header may lag behind the slots.
    const DataFile::Repair repair = of.data->repair_header();
    if (!repair.freed.empty()) engine().repair_notes.push_back(freed_note(path, repair.freed));
    of.data->flush();
  }

  std::vector<std::unique_ptr<KeyBuilder>> builders;
  for (const KeyDef* key : def.keys)
    builders.push_back(std::make_unique<KeyBuilder>(*key, key_file_name(path, key->number)));
  feed_builders(*of.data, builders);
  for (auto& b : builders) b->finish();
  builders.clear();

  std::vector<std::unique_ptr<KeyFile>> keys;
  for (const KeyDef* key : def.keys) {
    auto kf = std::make_unique<KeyFile>(*key);
    if (ErrorCode code = kf->open(key_file_name(path, key->number), platform::Access::kReadWrite, kBuildText))
      halt(std::string(kBuildText), code);
    keys.push_back(std::move(kf));
  }
  of.keys = std::move(keys);
  for (auto& kf : of.keys) kf->record_changes(*of.change);
  flush_whole(of);

  of.eof = of.bof = true;
  of.at_end = of.stay_next = of.stay_previous = false;
  of.interrupted = false;
  if (!of.failed) retire_marker(of);
}

}  // namespace

ErrorCode ERROR_CODE() { return engine().error_code; }
std::string_view ERROR_TEXT() {
  const Engine& e = engine();
  return e.error_from_os ? os_error_text(as_os_error(e.error_code)) : error_text(e.error_code);
}

int OPEN(const FileDef& file) {
  report(kNoError);
  return report(with_stop_text(kOpenText, [&] { return open_file(file, kOpenText); }));
}

int CREATE(const FileDef& file) {
  report(kNoError);
  return report(with_stop_text(kCreateText, [&]() -> ErrorCode {
    std::string name;
    if (ErrorCode code = data_file_name(file.name, name)) return code;
    if (!(file.attributes & kAttrCreate)) return kNoCreateAttribute;
    close_file(engine().file(file.id));
    const std::string path = files().full_path(name);
    {
      // Leave alone a file another program holds: no marker beside it.
      int error = 0;
      auto probe = files().open(path, platform::Access::kReadWriteDenyWrite, error);
      if (!probe && error == platform::kSharingViolation) return kSharingViolation;
    }
    // The records of the new file start fresh histories.
    set_history_aside(path);
    write_marker(path);
    const platform::OsError refused = create_data_file(file, path, [&](const KeyDef& key) {
      if (KeyFile::create(key_file_name(path, key.number), key) != platform::kOk)
        halt(std::string(kCreateText), kInvalidFilename);
    });
    if (refused) {  // nothing was written
      remove_marker(path);
      return open_code(os_code(refused));
    }
    const ErrorCode code = open_file(file, kCreateText, false);
    if (code == kNoError) {
      flush_whole(engine().file(file.id));
      retire_marker(path);
    }
    return code;
  }));
}

void BUILD(const FileDef& file) {
  report(kNoError);
  OpenFile& of = engine().file(file.id);
  try {
    with_stop_text(kBuildText, [&] {
      try {
        build(file);
      } catch (const std::bad_alloc&) {
        halt(std::string(kBuildText), kInsufficientMemory);
      }
    });
  } catch (const ProgramHalt&) {
    // A file left without its keys is not open; the marker stays.
    close_file(of);
    throw;
  }
}

int CLOSE(const FileDef& file) {
  report(kNoError);
  OpenFile& of = engine().file(file.id);
  if (!of.is_open()) return report(kFileNotOpen);
  close_file(of);
  return 0;
}

const std::vector<std::string>& repair_notes() { return engine().repair_notes; }

void close_all() {
  for (OpenFile& of : engine().files) close_file(of);
}

}  // namespace storage
