#pragma once
// The procedure loop shared by the six menus. A menu is its screen, its
// help procedure and its rows (app/menu_rows.h), whose procedures its items
// call; the last item (EXIT) returns from the menu.

#include <span>

#include "app/menu_rows.h"
#include "screen/screen_def.h"

namespace app {

struct MenuDef {
  const screen::ScreenDef& screen;
  Procedure help;                 // called on F1
  std::span<const MenuRow> rows;  // in item order, EXIT last
};

// Opens the menu's screen and runs it until the operator leaves: EXIT, Esc
// (which goes back through the stop field) or Ctrl-Esc. The screen closes
// on return, restoring what lay beneath.
void run_menu(const MenuDef& menu);

}  // namespace app
