/*
 * Before a command reads the data files directly, each file with a journal beside it is opened
 * through the record engine, so OPEN replays the journal and BUILD rebuilds the keys when OPEN
 * answers kRebuildKeys; the file is then closed again. replay_journals takes the files in order
 * and stops at the first one whose journal cannot be replayed, returning why. For each open, a
 * halt handler that does nothing stands in for the installed one and is put back afterwards. A
 * ProgramHalt thrown during the open closes every file and becomes a refusal.
 */
#include "tools/journal_replay.h"

#include "platform/files.h"
#include "platform/services.h"
#include "storage/engine_state.h"
#include "storage/file_name.h"
#include "storage/halt.h"
#include "storage/os_error_words.h"
#include "storage/record_ops.h"
#include "storage/write_refusal.h"

namespace tools {
namespace {

// With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole string is returned;
// "DIR/INVENTRY.DAT" gives "INVENTRY.DAT".
std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Replays one file's journal; empty, or why its files must not be read.
std::string replay(const storage::FileDef& def, std::ostream& notes) {
  platform::Files& files = *platform::services().files;
  const std::string path = files.full_path(storage::data_file_name(def));
  const std::string journal = storage::marker_path(path);
  // Without its data file a journal has nothing to finish: the program's
  // start-up creates the file afresh.
  if (!files.exists(journal) || !files.exists(path)) return {};
  const std::string name = base_name(path);
  const std::string cannot = name + ": " + base_name(journal) +
                             " may hold changes of a run that was cut off, which the file lacks until a "
                             "program that can write the file replays them; ";
  const storage::HaltHandler previous = storage::set_halt_handler([](const storage::ProgramHalt&) {});
  std::string refusal;
  try {
    int code = storage::OPEN(def);
    if (code == storage::kOpenedReadOnly) {
      // The reason for the refusal is read before CLOSE, while the file is still open.
      const platform::OsError why = storage::write_refusal(def);
      storage::CLOSE(def);
      // Another program holds the file: the journal is its own, its
      // changes are in the files.
      if (why != platform::kSharingViolation)
        refusal = cannot + "this one cannot (" + storage::os_error_words(why) + ")";
    } else if (code == storage::kNoError || code == storage::kRebuildKeys) {
      // BUILD runs before CLOSE because it needs the file still open.
      if (code == storage::kRebuildKeys) storage::BUILD(def);
      storage::CLOSE(def);
      notes << name << ": the journal " << base_name(journal) << " left by a run that was cut off is replayed"
            << (code == storage::kRebuildKeys ? ", the file repaired and its keys rebuilt" : "") << "\n";
      for (const std::string& note : storage::repair_notes()) notes << name << ": " << note << "\n";
    } else {
      refusal = cannot + "it cannot be opened (" + std::string(storage::ERROR_TEXT()) + ")";
    }
  } catch (const storage::ProgramHalt& stop) {
    // After a halt, every file is closed so none stays held by the engine.
    storage::close_all();
    refusal = cannot + "opening it stopped: " + stop.text + " (" + std::to_string(stop.code) + ")";
  }
  // The earlier handler is restored on every path, after the catch as well as after a normal open.
  storage::set_halt_handler(previous);
  return refusal;
}

}  // namespace

std::string replay_journals(std::span<const storage::FileDef* const> files, std::ostream& notes) {
  // Files after the first refusal are neither opened nor replayed.
  for (const storage::FileDef* def : files)
    if (std::string refusal = replay(*def, notes); !refusal.empty()) return refusal;
  return {};
}

}  // namespace tools
