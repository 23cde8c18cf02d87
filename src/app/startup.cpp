#include "app/startup.h"

#include <string>
#include <string_view>

#include "app/menus.h"
#include "screen/direct_output.h"
#include "screen/screen_state.h"
#include "storage/catalogue.h"
#include "storage/error_codes.h"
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
    if (storage::ERROR_CODE() == storage::kFileNotFound) storage::CREATE(f.file);
  }
  if (read_only) {
    // Over the main menu's bottom row, which covers row 25.
    screen::SET_COLOURS(0, 7);
    screen::show_until_key(25, screen::CENTRE_TEXT(kReadOnlyNotice, 80));
  }
  screen::SET_COLOURS();
  MAIN();
}

}  // namespace app
