// The help windows of the six menus; 0x18 and 0x19 are the up and down
// arrows, and the marked words stand between "[" and "]".

#include "help/help.h"
#include "help/help_window.h"

namespace help {
namespace {

using screen::kClearedWindow;
using screen::kPopUpWindow;

// MAIN_HELP: F1 in MAIN.
constexpr HelpLine kMainHelpLines[] = {
    {4, "    Use the [<\x18 \x19>] keys to place the highlight bar on"},
    {5, "           your selection and press [<ENTER>]."},
    {6, "         [INVENTORY] displays the [INVENTORY MENU]"},
    {7, "         [LOCATIONS] displays the [LOCATIONS MENU]"},
    {8, "          [CATEGORY] displays the [CATEGORY MENU]"},
    {9, "           [VENDORS] displays the [VENDOR MENU]"},
    {10, "           [REPORTS] displays the [REPORT MENU]"},
    {11, "        Place the highlight bar on [EXIT] and press"},
    {12, "           [<ENTER>], or press [<ESC>], to end the"},
    {13, "              Inventory Management System."},
    {15, "               [PRESS <ESC> TO EXIT HELP]"},
};
// Covers rows 2 to 23 and columns 11 to 70. The inside is 60 - 4 = 56 wide, so the 27-character
// spaced-out title starts at 2 + (56 - 27 + 1) / 2 = 17. single_divider adds a single-line divider
// on row 14, after the double one on row 3. That sets row 15's fully marked line apart from the
// text on rows 4 to 13. Unlike the form windows, the text starts directly below the divider.
constexpr HelpDef kMainHelp{.flags = kClearedWindow,
                            .row = 2,
                            .column = 11,
                            .rows = 22,
                            .columns = 60,
                            .title = "M A I N   M E N U   H E L P",
                            .lines = kMainHelpLines,
                            .single_divider = 14};

// INVMENU_HELP: F1 in INVENTORY.
constexpr HelpLine kInvMenuHelpLines[] = {
    {4, "  Use the [<\x18 \x19>] keys to place the higlight bar"},
    {5, "  on your selection and press [<ENTER>]. Options"},
    {6, "  include  the  inventory displayed by product"},
    {7, "  number,  by  product description, by product"},
    {8, "  category, and  by  product  location.  Place"},
    {9, "  the  highlight  bar  on  [EXIT]  and  press"},
    {10, "  [<ENTER>] or press [<ESC>] to [EXIT] the menu."},
};
// kPopUpWindow makes help_item_list put a colour_area over the 16 by 50 box first in the list. The
// shadow, frame, dividers and text are then drawn over cells already painted white on brown. The
// shadow cells outside the box get no such painting. The window covers rows 6 to 22 and columns 16
// to 67, and the 19-character title starts at 2 + (48 - 19 + 1) / 2 = 17.
constexpr HelpDef kInvMenuHelp{.flags = kPopUpWindow,
                               .row = 6,
                               .column = 16,
                               .rows = 17,
                               .columns = 52,
                               .title = "INVENTORY MENU HELP",
                               .lines = kInvMenuHelpLines};

// LOCMENU_HELP: F1 in LOCATIONS.
constexpr HelpLine kLocMenuHelpLines[] = {
    {4, "  Use the [<\x18 \x19>] keys to place the highlight"},
    {5, "  bar  on your  selection and press [<ENTER>]."},
    {6, "  [DISPLAY LOCATIONS]  diplays a list of your"},
    {7, "  locations in alphabetical order."},
    {9, "  [EXIT] or [<ESC>] exits this menu to the"},
    {10, "  previous screen."},
};
// Covers rows 6 to 22 and columns 16 to 64. The inside is 45 wide, so the 18-character title
// starts at 2 + (45 - 18 + 1) / 2 = 16. Row 8 has no entry and stays blank.
constexpr HelpDef kLocMenuHelp{.flags = kClearedWindow,
                               .row = 6,
                               .column = 16,
                               .rows = 17,
                               .columns = 49,
                               .title = "LOCATION MENU HELP",
                               .lines = kLocMenuHelpLines};

// CATMENU_HELP: F1 in CATEGORY.
constexpr HelpLine kCatMenuHelpLines[] = {
    {4, "  Use the [<\x18 \x19>] keys to place the highlight"},
    {5, "  bar on your selection and press [<ENTER>]."},
    {6, "  [DISPLAY CATEGORIES] displays a list of your"},
    {7, "  categories in alphabetical order."},
    {9, "  [EXIT] or [<ESC>] exits this menu to the"},
    {10, "  previous screen."},
};
// This window is one column wider than the location menu's and has a title of the same length. Its
// title still starts at column 16, because (46 - 18 + 1) / 2 truncates 29 / 2 to 14, the same as
// 28 / 2.
constexpr HelpDef kCatMenuHelp{.flags = kClearedWindow,
                               .row = 6,
                               .column = 16,
                               .rows = 17,
                               .columns = 50,
                               .title = "CATEGORY MENU HELP",
                               .lines = kCatMenuHelpLines};

// VENMENU_HELP: F1 in VENDORS.
constexpr HelpLine kVenMenuHelpLines[] = {
    {4, " Use the [<\x18 \x19>] keys to place the highliht bar"},
    {5, " on your selection and press [<ENTER>]."},
    {7, " [DISPLAY VENDORS] displays a list of your"},
    {8, " vendors in alphabetical order."},
    {10, " [DISPLAY CONTACTS] displays a list of your"},
    {11, " vendor contacts in alphabetical order."},
    {13, " [EXIT] or [<ESC>] exits the menu to the previous"},
    {14, " screen."},
};
// Covers rows 3 to 23 and columns 14 to 63. Rows 6, 9 and 12 are absent from the line array, so
// they get no text item and stay blank between the three groups. The 16-character title starts at
// 2 + (46 - 16 + 1) / 2 = 17.
constexpr HelpDef kVenMenuHelp{.flags = kClearedWindow,
                               .row = 3,
                               .column = 14,
                               .rows = 21,
                               .columns = 50,
                               .title = "VENDOR MENU HELP",
                               .lines = kVenMenuHelpLines};

// REPORT_HELP: F1 in REPORTS.
constexpr HelpLine kReportHelpLines[] = {
    {4, "  Use the [<\x18 \x19>] keys to move the highlight bar on"},
    {5, "  on your selection and press [<ENTER>]."},
    {7, "  [PRINT INVENTORY BY PRODUCT NUMBER] prints an"},
    {8, "  inventory report sorted by product number."},
    {11, "  [PRINT INVENTORY BY LOCATION] prints an inventory"},
    {12, "  report grouped by product location."},
    {15, "  [PRINT VENDOR LIST] prints a vendor list sorted"},
    {16, "  in alphabetical order."},
    {18, "  [EXIT] or [<ESC>] exits the menu to the"},
    {19, "  previous screen."},
};
// Covers rows 2 to 24 and columns 13 to 67, with a 22 by 53 frame. The text stops at row 19 while
// the inner rows reach 21. The skipped rows 6, 9, 10, 13, 14 and 17 stay blank. The 16-character
// title starts at 2 + (51 - 16 + 1) / 2 = 20.
constexpr HelpDef kReportHelp{.flags = kClearedWindow,
                              .row = 2,
                              .column = 13,
                              .rows = 23,
                              .columns = 55,
                              .title = "REPORT MENU HELP",
                              .lines = kReportHelpLines};
}  // namespace

// Called on F1 from the main menu. It returns after Esc, Enter, Ctrl-Enter or Ctrl-Esc.
void MAIN_HELP() { run_help_window(kHelpScreen<kMainHelp>); }
// The only menu help built with kPopUpWindow; otherwise it takes the same path as the others.
void INVMENU_HELP() { run_help_window(kHelpScreen<kInvMenuHelp>); }
// Runs the location menu's window.
void LOCMENU_HELP() { run_help_window(kHelpScreen<kLocMenuHelp>); }
// Runs the category menu's window.
void CATMENU_HELP() { run_help_window(kHelpScreen<kCatMenuHelp>); }
// Runs the vendor menu's window.
void VENMENU_HELP() { run_help_window(kHelpScreen<kVenMenuHelp>); }
// Runs the report menu's window.
void REPORT_HELP() { run_help_window(kHelpScreen<kReportHelp>); }

}  // namespace help
