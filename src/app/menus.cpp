#include "app/menus.h"

#include "app/menu_loop.h"
#include "app/menu_screens.h"
#include "browse/procedures.h"
#include "help/help.h"
#include "report/procedures.h"

namespace app {
namespace {

constexpr Procedure kMainChoices[] = {INVENTORY, LOCATIONS, CATEGORY, VENDORS, REPORTS};
constexpr Procedure kInventoryChoices[] = {browse::INV_PROD_NO, browse::INV_PROD_DES, browse::INV_CATEGORY,
                                           browse::INV_LOCATION};
constexpr Procedure kLocationsChoices[] = {browse::LOC_DISPLAY};
constexpr Procedure kCategoryChoices[] = {browse::CAT_DISPLAY};
constexpr Procedure kVendorsChoices[] = {browse::VEND_DISPLAY, browse::DISPLAY_CONT};
constexpr Procedure kReportsChoices[] = {report::PRT_PRODNO, report::PRT_LOCATE, report::PRT_VENDOR};

}  // namespace

void MAIN() { run_menu({kMainScreen, help::MAIN_HELP, kMainChoices}); }
void INVENTORY() { run_menu({kInventoryScreen, help::INVMENU_HELP, kInventoryChoices}); }
void LOCATIONS() { run_menu({kLocationsScreen, help::LOCMENU_HELP, kLocationsChoices}); }
void CATEGORY() { run_menu({kCategoryScreen, help::CATMENU_HELP, kCategoryChoices}); }
void VENDORS() { run_menu({kVendorsScreen, help::VENMENU_HELP, kVendorsChoices}); }
void REPORTS() { run_menu({kReportsScreen, help::REPORT_HELP, kReportsChoices}); }

}  // namespace app
