/*
 * Binds each menu's screen, F1 help and rows into one run_menu call.
 */
#include "app/menus.h"

#include "app/menu_loop.h"
#include "app/menu_rows.h"
#include "app/menu_screens.h"
#include "help/help.h"

namespace app {

// Each procedure stays in run_menu until the operator leaves that menu, then returns to its
// caller.
void MAIN() { run_menu({kMainScreen, help::MAIN_HELP, kMainRows}); }
void INVENTORY() { run_menu({kInventoryScreen, help::INVMENU_HELP, kInventoryRows}); }
void LOCATIONS() { run_menu({kLocationsScreen, help::LOCMENU_HELP, kLocationsRows}); }
void CATEGORY() { run_menu({kCategoryScreen, help::CATMENU_HELP, kCategoryRows}); }
void VENDORS() { run_menu({kVendorsScreen, help::VENMENU_HELP, kVendorsRows}); }
void REPORTS() { run_menu({kReportsScreen, help::REPORT_HELP, kReportsRows}); }

}  // namespace app
