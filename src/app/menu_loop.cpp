/*
 * Runs a menu screen as a loop: each pass traps F1, Ctrl-Esc and Ctrl-Enter, accepts input, then
 * acts on the key and on the field where input ended. The screen guard closes the screen on any
 * return.
 */
#include "app/menu_loop.h"

#include "screen/direct_output.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"

namespace app {

namespace keys = screen::keys;

void run_menu(const MenuDef& menu) {
  auto guard = screen::OPEN_SCREEN(menu.screen);
  screen::HIDE_CURSOR();
  for (;;) {
    screen::TRAP_KEYS();
    screen::TRAP_KEYS(keys::kCtrlEsc);
    screen::TRAP_KEYS(keys::kCtrlEnter);
    screen::TRAP_KEYS(keys::kF1);
    screen::ACCEPT();
    const int key = screen::LAST_KEY();
    if (key == keys::kF1) {
      menu.help();
      // Reselecting the current field lets the next ACCEPT resume where help was called.
      screen::SELECT_FIELD(screen::kCurrent);
      continue;
    }
    if (key == keys::kCtrlEsc) return;
    int last = screen::CURRENT_FIELD();
    if (key == keys::kCtrlEnter) {
      // Nothing to store: the menu runs again from its menu field.
      screen::UPDATE_FIELDS();
      // With the field walk ending at field 1 while field 2 is selected, the walk below runs no
      // field.
      last = 1;
      screen::SELECT_FIELD(2);
    }
    for (int field = screen::CURRENT_FIELD(); field <= last; ++field) {
      if (field == 1) {
        // The stop field: reached by Esc in the menu.
        if (key == keys::kEsc) return;
      } else if (field == 2) {
        // CHOSEN_ITEM 0: no choice.
        const int chosen = screen::CHOSEN_ITEM();
        // A choice of 0 or past the rows skips this field.
        if (chosen < 1 || chosen > static_cast<int>(menu.rows.size())) continue;
        const MenuRow& row = menu.rows[static_cast<size_t>(chosen - 1)];
        if (row.exits) return;
        row.procedure();
      }
    }
  }
}

}  // namespace app
