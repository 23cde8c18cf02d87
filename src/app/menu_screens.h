#pragma once
// The screens of the six menus: the full-screen main menu and the five
// pop-up submenus over it. Each has two fields at one position: field 1 a
// stop field (Esc in the menu leaves through it) and field 2 the menu
// field whose items follow it, in the order of their procedures.

#include "screen/screen_def.h"

namespace app {

extern const screen::ScreenDef kMainScreen;
extern const screen::ScreenDef kInventoryScreen;
extern const screen::ScreenDef kLocationsScreen;
extern const screen::ScreenDef kCategoryScreen;
extern const screen::ScreenDef kVendorsScreen;
extern const screen::ScreenDef kReportsScreen;

}  // namespace app
