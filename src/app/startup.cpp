#include "app/startup.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/menus.h"
#include "platform/files.h"
#include "platform/services.h"
#include "screen/direct_output.h"
#include "screen/screen_state.h"
#include "storage/catalogue.h"
#include "storage/error_codes.h"
#include "storage/file_name.h"
#include "storage/key_file.h"
#include "storage/record_ops.h"
#include "sys/diagnostic_file.h"

namespace app {
namespace {

struct StartFile {
  const storage::FileDef& file;
  std::string_view suffix;  // appended to the error text of the rebuild message
};

constexpr StartFile kStartFiles[] = {
    {storage::INVENTRY, " FOR INVENTRY"},
    {storage::LOCATION, " FOR LOCATION"},
    {storage::VENDORS, " FOR VENDORS"},
    {storage::CATEGORY, " FOR CATEGORY"},
};

// The data file's name ("INVENTRY.DAT") when it is missing while a key file
// of it is there: the data file was lost (deleted by mistake), not never
// made, since the key files are only ever made with it. Empty otherwise.
std::string lost_data_file(const storage::FileDef& def) {
  std::string name;
  if (storage::data_file_name(def.name, name) != storage::kNoError) return {};
  platform::Files& files = *platform::services().files;
  const std::string path = files.full_path(name);
  if (files.exists(path)) return {};
  for (const storage::KeyDef* key : def.keys)
    if (files.exists(storage::key_file_name(path, key->number))) return name;
  return {};
}

// The notice of data files created empty in place of lost ones. One row
// holds it: the first file by name, with the second, or with how many
// more; "INVENTRY.DAT AND 2 OTHER DATA FILES WERE MISSING - NEW EMPTY FILES
// WERE CREATED" is the longest and fits in 80 columns.
std::string lost_files_notice(const std::vector<std::string>& lost) {
  if (lost.size() == 1) return lost[0] + " WAS MISSING - A NEW EMPTY FILE WAS CREATED";
  std::string names = lost[0] + " AND ";
  names += lost.size() == 2 ? lost[1] : std::to_string(lost.size() - 1) + " OTHER DATA FILES";
  return names + " WERE MISSING - NEW EMPTY FILES WERE CREATED";
}

}  // namespace

// Shown on the bottom row until the first key when a file could be opened
// only for reading (another copy holds it, or it or its directory cannot be
// written): the operator learns before typing anything that changes will be
// refused.
constexpr std::string_view kReadOnlyNotice = "FILES IN USE - CHANGES WILL NOT BE SAVED";

void STARTUP() {
  screen::SET_COLOURS(7, 0);
  screen::BLANK_AREA();
  bool read_only = false;
  std::vector<std::string> lost;
  for (const StartFile& f : kStartFiles) {
    storage::OPEN(f.file);
    if (storage::ERROR_CODE() == storage::kOpenedReadOnly) read_only = true;
    if (storage::ERROR_CODE() == storage::kRebuildKeys) {
      screen::SET_COLOURS(0, 7);
      std::string message(storage::ERROR_TEXT());
      message += f.suffix;
      screen::SHOW_TEXT(25, 1, screen::CENTRE_TEXT(message, 80));
      // The message stays up while the rebuild runs, which may take a while.
      screen::present();
      storage::BUILD(f.file);
      for (const std::string& note : storage::repair_notes()) sys::append_note(note);
      screen::SET_COLOURS(7, 0);
      screen::BLANK_AREA(25, 1, 1, 80);
    }
    // After a rebuild this sees BUILD's code, otherwise OPEN's.
    if (storage::ERROR_CODE() == storage::kFileNotFound) {
      // Asked before CREATE, which makes the key files afresh.
      std::string name = lost_data_file(f.file);
      if (storage::CREATE(f.file) == 0 && !name.empty()) lost.push_back(std::move(name));
    }
  }
  // Over the main menu's bottom row, which covers row 25, until the first
  // key. One notice fits there: that data was lost outweighs that changes
  // will be refused, which every refused change says again anyway.
  if (!lost.empty() || read_only) {
    screen::SET_COLOURS(0, 7);
    const std::string notice = lost.empty() ? std::string(kReadOnlyNotice) : lost_files_notice(lost);
    screen::show_until_key(25, screen::CENTRE_TEXT(notice, 80));
  }
  screen::SET_COLOURS();
  MAIN();
}

}  // namespace app
