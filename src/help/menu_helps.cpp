// The help windows of the six menus. Each definition lists its frame,
// shadow, title and text lines with the colour areas of their marked words,
// and the three fields; 0x18 and 0x19 are the up and down arrows. Frame rows
// are run-length coded: an end character, 0xFF, the line character and its
// count, the other end (the side rows hold NUL cells that are left alone).

#include <string_view>

#include "help/help.h"
#include "help/help_window.h"

namespace help {
namespace {

using namespace std::string_view_literals;
using namespace rows;
using screen::kClearedWindow;
using screen::kPopUpWindow;
using screen::ScreenDef;
using screen::def::stop_field;

// MAIN_HELP: F1 in MAIN.
constexpr Item kMainHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x38\xBB"sv),
    side_rows(19),
    frame(2, "\xBA\xFF\x00\x38\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x38\xB9"sv),
    frame(14, "\xC7\xFF\xC4\x38\xB6"sv),
    frame(21, "\xC8\xFF\xCD\x38\xBC"sv),
    shadow(2, 59, 21, 2),
    shadow(22, 2, 1, 59),
    yellow(2, 17, 27),
    word(2, 17, "M A I N   M E N U   H E L P"),
    line(4, "    Use the <\x18 \x19> keys to place the highlight bar on"),
    yellow(4, 14, 5),
    word(4, 14, "<\x18 \x19>"),
    line(5, "           your selection and press <ENTER>."),
    yellow(5, 38, 7),
    word(5, 38, "<ENTER>"),
    line(6, "         INVENTORY displays the INVENTORY MENU"),
    yellow(6, 11, 9),
    word(6, 11, "INVENTORY"),
    yellow(6, 34, 14),
    word(6, 34, "INVENTORY MENU"),
    line(7, "         LOCATIONS displays the LOCATIONS MENU"),
    yellow(7, 11, 9),
    word(7, 11, "LOCATIONS"),
    yellow(7, 34, 14),
    word(7, 34, "LOCATIONS MENU"),
    line(8, "          CATEGORY displays the CATEGORY MENU"),
    yellow(8, 12, 8),
    word(8, 12, "CATEGORY"),
    yellow(8, 34, 13),
    word(8, 34, "CATEGORY MENU"),
    line(9, "           VENDORS displays the VENDOR MENU"),
    yellow(9, 13, 7),
    word(9, 13, "VENDORS"),
    yellow(9, 34, 11),
    word(9, 34, "VENDOR MENU"),
    line(10, "           REPORTS displays the REPORT MENU"),
    yellow(10, 13, 7),
    word(10, 13, "REPORTS"),
    yellow(10, 34, 11),
    word(10, 34, "REPORT MENU"),
    line(11, "        Place the highlight bar on EXIT and press"),
    yellow(11, 37, 4),
    word(11, 37, "EXIT"),
    line(12, "           <ENTER>, or press <ESC>, to end the"),
    yellow(12, 13, 7),
    word(12, 13, "<ENTER>"),
    yellow(12, 31, 5),
    word(12, 31, "<ESC>"),
    line(13, "              Inventory Management System."),
    line(15, "               PRESS <ESC> TO EXIT HELP"),
    yellow(15, 17, 24),
    word(15, 17, "PRESS <ESC> TO EXIT HELP"),
    stop_field(20, 57),
    blank_pause(20, 57),
    stop_field(20, 57),
};
constexpr ScreenDef kMainHelp = help_window(kClearedWindow, 2, 11, 22, 60, kMainHelpItems);

// INVMENU_HELP: F1 in INVENTORY.
constexpr Item kInvMenuHelpItems[] = {
    paper(16, 50),
    frame(1, "\xC9\xFF\xCD\x30\xBB"sv),
    side_rows(14),
    frame(2, "\xBA\xFF\x00\x30\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x30\xB9"sv),
    frame(16, "\xC8\xFF\xCD\x30\xBC"sv),
    shadow(2, 51, 16, 2),
    shadow(17, 2, 1, 51),
    yellow(2, 17, 19),
    word(2, 17, "INVENTORY MENU HELP"),
    line(4, "  Use the <\x18 \x19> keys to place the higlight bar"),
    yellow(4, 12, 5),
    word(4, 12, "<\x18 \x19>"),
    line(5, "  on your selection and press <ENTER>. Options"),
    yellow(5, 32, 7),
    word(5, 32, "<ENTER>"),
    line(6, "  include  the  inventory displayed by product"),
    line(7, "  number,  by  product description, by product"),
    line(8, "  category, and  by  product  location.  Place"),
    line(9, "  the  highlight  bar  on  EXIT  and  press"),
    yellow(9, 29, 4),
    word(9, 29, "EXIT"),
    line(10, "  <ENTER> or press <ESC> to EXIT the menu."),
    yellow(10, 4, 7),
    word(10, 4, "<ENTER>"),
    yellow(10, 21, 5),
    word(10, 21, "<ESC>"),
    yellow(10, 30, 4),
    word(10, 30, "EXIT"),
    stop_field(15, 49),
    blank_pause(15, 49),
    stop_field(15, 49),
};
constexpr ScreenDef kInvMenuHelp = help_window(kPopUpWindow, 6, 16, 17, 52, kInvMenuHelpItems);

// LOCMENU_HELP: F1 in LOCATIONS.
constexpr Item kLocMenuHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x2D\xBB"sv),
    side_rows(14),
    frame(2, "\xBA\xFF\x00\x2D\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x2D\xB9"sv),
    frame(16, "\xC8\xFF\xCD\x2D\xBC"sv),
    shadow(2, 48, 16, 2),
    shadow(17, 2, 1, 48),
    yellow(2, 16, 18),
    word(2, 16, "LOCATION MENU HELP"),
    line(4, "  Use the <\x18 \x19> keys to place the highlight"),
    yellow(4, 12, 5),
    word(4, 12, "<\x18 \x19>"),
    line(5, "  bar  on your  selection and press <ENTER>."),
    yellow(5, 38, 7),
    word(5, 38, "<ENTER>"),
    line(6, "  DISPLAY LOCATIONS  diplays a list of your"),
    yellow(6, 4, 17),
    word(6, 4, "DISPLAY LOCATIONS"),
    line(7, "  locations in alphabetical order."),
    line(9, "  EXIT or <ESC> exits this menu to the"),
    yellow(9, 4, 4),
    word(9, 4, "EXIT"),
    yellow(9, 12, 5),
    word(9, 12, "<ESC>"),
    line(10, "  previous screen."),
    stop_field(15, 46),
    blank_pause(15, 46),
    stop_field(15, 46),
};
constexpr ScreenDef kLocMenuHelp = help_window(kClearedWindow, 6, 16, 17, 49, kLocMenuHelpItems);

// CATMENU_HELP: F1 in CATEGORY.
constexpr Item kCatMenuHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x2E\xBB"sv),
    side_rows(14),
    frame(2, "\xBA\xFF\x00\x2E\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x2E\xB9"sv),
    frame(16, "\xC8\xFF\xCD\x2E\xBC"sv),
    shadow(2, 49, 16, 2),
    shadow(17, 2, 1, 49),
    yellow(2, 16, 18),
    word(2, 16, "CATEGORY MENU HELP"),
    line(4, "  Use the <\x18 \x19> keys to place the highlight"),
    yellow(4, 12, 5),
    word(4, 12, "<\x18 \x19>"),
    line(5, "  bar on your selection and press <ENTER>."),
    yellow(5, 36, 7),
    word(5, 36, "<ENTER>"),
    line(6, "  DISPLAY CATEGORIES displays a list of your"),
    yellow(6, 4, 18),
    word(6, 4, "DISPLAY CATEGORIES"),
    line(7, "  categories in alphabetical order."),
    line(9, "  EXIT or <ESC> exits this menu to the"),
    yellow(9, 4, 4),
    word(9, 4, "EXIT"),
    yellow(9, 12, 5),
    word(9, 12, "<ESC>"),
    line(10, "  previous screen."),
    stop_field(15, 47),
    blank_pause(15, 47),
    stop_field(15, 47),
};
constexpr ScreenDef kCatMenuHelp = help_window(kClearedWindow, 6, 16, 17, 50, kCatMenuHelpItems);

// VENMENU_HELP: F1 in VENDORS.
constexpr Item kVenMenuHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x2E\xBB"sv),
    side_rows(18),
    frame(2, "\xBA\xFF\x00\x2E\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x2E\xB9"sv),
    frame(20, "\xC8\xFF\xCD\x2E\xBC"sv),
    shadow(2, 49, 20, 2),
    shadow(21, 2, 1, 49),
    yellow(2, 17, 16),
    word(2, 17, "VENDOR MENU HELP"),
    line(4, " Use the <\x18 \x19> keys to place the highliht bar"),
    yellow(4, 11, 5),
    word(4, 11, "<\x18 \x19>"),
    line(5, " on your selection and press <ENTER>."),
    yellow(5, 31, 7),
    word(5, 31, "<ENTER>"),
    line(7, " DISPLAY VENDORS displays a list of your"),
    yellow(7, 3, 15),
    word(7, 3, "DISPLAY VENDORS"),
    line(8, " vendors in alphabetical order."),
    line(10, " DISPLAY CONTACTS displays a list of your"),
    yellow(10, 3, 16),
    word(10, 3, "DISPLAY CONTACTS"),
    line(11, " vendor contacts in alphabetical order."),
    line(13, " EXIT or <ESC> exits the menu to the previous"),
    yellow(13, 3, 4),
    word(13, 3, "EXIT"),
    yellow(13, 11, 5),
    word(13, 11, "<ESC>"),
    line(14, " screen."),
    stop_field(19, 47),
    blank_pause(19, 47),
    stop_field(19, 47),
};
constexpr ScreenDef kVenMenuHelp = help_window(kClearedWindow, 3, 14, 21, 50, kVenMenuHelpItems);

// REPORT_HELP: F1 in REPORTS.
constexpr Item kReportHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x33\xBB"sv),
    side_rows(20),
    frame(2, "\xBA\xFF\x00\x33\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x33\xB9"sv),
    frame(22, "\xC8\xFF\xCD\x33\xBC"sv),
    shadow(2, 54, 22, 2),
    shadow(23, 2, 1, 54),
    yellow(2, 20, 16),
    word(2, 20, "REPORT MENU HELP"),
    line(4, "  Use the <\x18 \x19> keys to move the highlight bar on"),
    yellow(4, 12, 5),
    word(4, 12, "<\x18 \x19>"),
    line(5, "  on your selection and press <ENTER>."),
    yellow(5, 32, 7),
    word(5, 32, "<ENTER>"),
    line(7, "  PRINT INVENTORY BY PRODUCT NUMBER prints an"),
    yellow(7, 4, 33),
    word(7, 4, "PRINT INVENTORY BY PRODUCT NUMBER"),
    line(8, "  inventory report sorted by product number."),
    line(11, "  PRINT INVENTORY BY LOCATION prints an inventory"),
    yellow(11, 4, 27),
    word(11, 4, "PRINT INVENTORY BY LOCATION"),
    line(12, "  report grouped by product location."),
    line(15, "  PRINT VENDOR LIST prints a vendor list sorted"),
    yellow(15, 4, 17),
    word(15, 4, "PRINT VENDOR LIST"),
    line(16, "  in alphabetical order."),
    line(18, "  EXIT or <ESC> exits the menu to the"),
    yellow(18, 4, 4),
    word(18, 4, "EXIT"),
    yellow(18, 12, 5),
    word(18, 12, "<ESC>"),
    line(19, "  previous screen."),
    stop_field(21, 52),
    blank_pause(21, 52),
    stop_field(21, 52),
};
constexpr ScreenDef kReportHelp = help_window(kClearedWindow, 2, 13, 23, 55, kReportHelpItems);

}  // namespace

void MAIN_HELP() { run_help_window(kMainHelp); }
void INVMENU_HELP() { run_help_window(kInvMenuHelp); }
void LOCMENU_HELP() { run_help_window(kLocMenuHelp); }
void CATMENU_HELP() { run_help_window(kCatMenuHelp); }
void VENMENU_HELP() { run_help_window(kVenMenuHelp); }
void REPORT_HELP() { run_help_window(kReportHelp); }

}  // namespace help
