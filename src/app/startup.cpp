#include "app/startup.h"

#include <string>
#include <string_view>

#include "app/menus.h"
#include "screen/direct_output.h"
#include "screen/screen_state.h"
#include "storage/catalogue.h"
#include "storage/error_codes.h"
#include "storage/record_ops.h"
#include "system/diagnostic_file.h"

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

void STARTUP() {
  screen::SET_COLOURS(7, 0);
  screen::BLANK_AREA();
  for (const StartFile& f : kStartFiles) {
    storage::OPEN(f.file);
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
  screen::SET_COLOURS();
  MAIN();
}

}  // namespace app
