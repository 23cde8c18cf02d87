// The behaviour of every help window: the screen procedure loop over the
// stop field, the pause field and the closing stop field.

#include "help/help_window.h"

#include "screen/direct_output.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"

namespace help {

namespace keys = screen::keys;

void run_help_window(const screen::ScreenDef& def) {
  auto window = screen::OPEN_SCREEN(def);
  screen::HIDE_CURSOR();
  screen::DISPLAY_FIELDS();
  for (;;) {
    // F1 is not trapped: inside a help window it is just another key.
    screen::TRAP_KEYS();
    screen::TRAP_KEYS(keys::kCtrlEnter);
    screen::TRAP_KEYS(keys::kCtrlEsc);
    screen::ACCEPT();
    const int key = screen::LAST_KEY();
    if (key == keys::kCtrlEsc) return;
    int last = screen::CURRENT_FIELD();
    if (key == keys::kCtrlEnter) {
      screen::UPDATE_FIELDS();
      last = 3;
    }
    for (int field = screen::CURRENT_FIELD(); field <= last; ++field) {
      switch (field) {
        case 1:  // reached back from the pause field by Esc or Up
          if (key == keys::kEsc) return;
          break;
        case 2:  // the pause field: only Enter (or Ctrl-Enter) goes on
          if (key != keys::kEnter && key != keys::kCtrlEnter) {
            screen::BEEP();
            screen::SELECT_FIELD(2);
          }
          break;
        case 3:
          return;
        default:
          break;
      }
    }
  }
}

}  // namespace help
