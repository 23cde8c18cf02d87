/*
 * Builds the screens the help tests compare against, from the kHelps table below. Each entry pairs
 * a help procedure with a 1-based corner and a raw-string picture. expected_screen copies a
 * backing grid (by default the one filled_grid makes) and walks the picture line by line. It
 * decodes each line's left part with decode_utf8, turns each character into its code page 437 byte
 * with cp437_of and each letter into an attribute with colour_of, then writes the cells from the
 * window's corner. A malformed picture raises gtest failures but still yields a grid. by_name
 * looks up one entry for tests that need a single window.
 */
#pragma once
// The nineteen help windows as they must show, each written as its rows of
// characters and colour letters, and the screen they make over another.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "help/help.h"
#include "platform/cp437.h"
#include "platform/screen_dump.h"

namespace help::expected {

// The stand-in for the caller's screen: every cell 0xB1 (shown as ▒) in
// yellow on blue. The shadow of a transparent window shows these characters
// magenta on black; a cleared window blanks them first.
constexpr uint8_t kFill = 0xB1;
// Also the attribute a cell keeps when its picture letter is '.', or is a letter colour_of does
// not know, so on the default backdrop those cells keep 0x1E. It is the same byte as kBlueText in
// the table definitions.
constexpr uint8_t kFillColour = 0x1E;

// Cells the picture never reaches, and '.' cells, come out of expected_screen with this character
// and colour when no other backing grid is given.
inline platform::CellGrid filled_grid() {
  // Whatever a default-constructed grid holds does not matter: the fill on the next line sets each
  // cell, as the kFill comment describes.
  platform::CellGrid g;
  // A cell is written as {character, attribute}, the same order expected_screen uses when it
  // assigns a whole cell.
  g.fill({kFill, kFillColour});
  return g;
}

// One help window as it must show: its procedure, its top-left corner on the
// screen, and its rows, each written as the row's characters, " | ", and one
// colour letter per cell: W white on brown (6F), Y yellow on brown (6E),
// S shadow, magenta on black (05), and '.' for a cell left as the caller had it.
struct ExpectedHelp {
  // Printed in every gtest failure message expected_screen raises, and matched by by_name. Each
  // entry's name spells the name of its procedure.
  const char* name;
  // The help procedure the test runs. This header only stores the pointer and never calls it.
  void (*procedure)();
  // 1-based screen row of the picture's first line. expected_screen passes h.row - 1 to
  // cell_index, so MAIN_HELP's 2 puts its top border at row index 1.
  int row;
  // 1-based screen column of each line's first cell. Cell i of a line goes to column index column
  // - 1 + i, so UPDATE_HELP's 4 puts its left border at index 3.
  int column;
  // Raw string that begins with the newline after R"( and has no newline before the closing ).
  // Each line holds the characters, then " | ", then one colour letter per character, counting the
  // shadow's row and columns.
  const char* picture;
};

// clang-format off
inline const ExpectedHelp kHelps[] = {
    {"MAIN_HELP", help::MAIN_HELP, 2, 11, R"(
╔════════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║               M A I N   M E N U   H E L P              ║   | WWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWSS
╠════════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    Use the <↑ ↓> keys to place the highlight bar on    ║   | WWWWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║           your selection and press <ENTER>.            ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWSS
║         INVENTORY displays the INVENTORY MENU          ║   | WWWWWWWWWWYYYYYYYYYWWWWWWWWWWWWWWYYYYYYYYYYYYYYWWWWWWWWWWWSS
║         LOCATIONS displays the LOCATIONS MENU          ║   | WWWWWWWWWWYYYYYYYYYWWWWWWWWWWWWWWYYYYYYYYYYYYYYWWWWWWWWWWWSS
║          CATEGORY displays the CATEGORY MENU           ║   | WWWWWWWWWWWYYYYYYYYWWWWWWWWWWWWWWYYYYYYYYYYYYYWWWWWWWWWWWWSS
║           VENDORS displays the VENDOR MENU             ║   | WWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWYYYYYYYYYYYWWWWWWWWWWWWWWSS
║           REPORTS displays the REPORT MENU             ║   | WWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWYYYYYYYYYYYWWWWWWWWWWWWWWSS
║        Place the highlight bar on EXIT and press       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYWWWWWWWWWWWWWWWWWWSS
║           <ENTER>, or press <ESC>, to end the          ║   | WWWWWWWWWWWWYYYYYYYWWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWSS
║              Inventory Management System.              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╟────────────────────────────────────────────────────────╢   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║               PRESS <ESC> TO EXIT HELP                 ║   | WWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚════════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                             | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"INVMENU_HELP", help::INVMENU_HELP, 6, 16, R"(
╔════════════════════════════════════════════════╗▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW..
║               INVENTORY MENU HELP              ║▒▒ | WWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWSS
╠════════════════════════════════════════════════╣▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Use the <↑ ↓> keys to place the higlight bar  ║▒▒ | WWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  on your selection and press <ENTER>. Options  ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWSS
║  include  the  inventory displayed by product  ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  number,  by  product description, by product  ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  category, and  by  product  location.  Place  ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  the  highlight  bar  on  EXIT  and  press     ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYWWWWWWWWWWWWWWWWWWSS
║  <ENTER> or press <ESC> to EXIT the menu.      ║▒▒ | WWWYYYYYYYWWWWWWWWWWYYYYYWWWWYYYYWWWWWWWWWWWWWWWWWSS
║                                                ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚════════════════════════════════════════════════╝▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ | .SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"LOCMENU_HELP", help::LOCMENU_HELP, 6, 16, R"(
╔═════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║              LOCATION MENU HELP             ║   | WWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWSS
╠═════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Use the <↑ ↓> keys to place the highlight  ║   | WWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  bar  on your  selection and press <ENTER>. ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWSS
║  DISPLAY LOCATIONS  diplays a list of your  ║   | WWWYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  locations in alphabetical order.           ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                             ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  EXIT or <ESC> exits this menu to the       ║   | WWWYYYYWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  previous screen.                           ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                             ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                             ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                             ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                             ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                             ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                  | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"CATMENU_HELP", help::CATMENU_HELP, 6, 16, R"(
╔══════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║              CATEGORY MENU HELP              ║   | WWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWSS
╠══════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Use the <↑ ↓> keys to place the highlight   ║   | WWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  bar on your selection and press <ENTER>.    ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWSS
║  DISPLAY CATEGORIES displays a list of your  ║   | WWWYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  categories in alphabetical order.           ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  EXIT or <ESC> exits this menu to the        ║   | WWWYYYYWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  previous screen.                            ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚══════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                   | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"VENMENU_HELP", help::VENMENU_HELP, 3, 14, R"(
╔══════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║               VENDOR MENU HELP               ║   | WWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWSS
╠══════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ Use the <↑ ↓> keys to place the highliht bar ║   | WWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ on your selection and press <ENTER>.         ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ DISPLAY VENDORS displays a list of your      ║   | WWYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ vendors in alphabetical order.               ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ DISPLAY CONTACTS displays a list of your     ║   | WWYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ vendor contacts in alphabetical order.       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ EXIT or <ESC> exits the menu to the previous ║   | WWYYYYWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ screen.                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚══════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                   | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"REPORT_HELP", help::REPORT_HELP, 2, 13, R"(
╔═══════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║                  REPORT MENU HELP                 ║   | WWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWSS
╠═══════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Use the <↑ ↓> keys to move the highlight bar on  ║   | WWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  on your selection and press <ENTER>.             ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWWSS
║                                                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  PRINT INVENTORY BY PRODUCT NUMBER prints an      ║   | WWWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWSS
║  inventory report sorted by product number.       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  PRINT INVENTORY BY LOCATION prints an inventory  ║   | WWWYYYYYYYYYYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWSS
║  report grouped by product location.              ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  PRINT VENDOR LIST prints a vendor list sorted    ║   | WWWYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  in alphabetical order.                           ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  EXIT or <ESC> exits the menu to the              ║   | WWWYYYYWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  previous screen.                                 ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═══════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                        | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"INVPROD_HELP", help::INVPROD_HELP, 4, 13, R"(
╔═════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║      INVENTORY DISPLAYED BY PRODUCT NUMBER HELP     ║   | WWWWWWWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWWWWWWSS
╠═════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Inventory is displayed by product number. Use the  ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <↑ ↓> keys to scroll up and  down the list. Place  ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  the highlight bar on your selection.               ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <INS>   grants you an option to ADD NEW data       ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWSS
║  <DEL>   grants you an option to DELETE data        ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║  <ENTER> grants you an option to CHANGE the data    ║   | WWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║  <ESC>   EXITS the display to the previous screen   ║   | WWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                          | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"INVDESC_HELP", help::INVDESC_HELP, 4, 13, R"(
╔══════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║    INVENTORY DISPLAYED BY PRODUCT DESCRIPTION HELP   ║   | WWWWWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWWWWSS
╠══════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Inventory is displayed by product description. Use  ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  the  <↑ ↓>  keys  to  scroll up and  down the list. ║   | WWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Place the highlight bar on your selection.          ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <INS>   grants you an option to ADD NEW data        ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWSS
║  <DEL>   grants you an option to DELETE data         ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWSS
║  <ENTER> grants you an option to CHANGE data         ║   | WWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWSS
║  <ESC>   EXITS the display to the previous screen    ║   | WWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚══════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                           | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"INVCATG_HELP", help::INVCATG_HELP, 4, 13, R"(
╔══════════════════════════════════════════════════════╗▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW..
║     INVENTORY DISPLAYED BY PRODUCT CATEGORY HELP     ║▒▒ | WWWWWWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWWWWWWSS
╠══════════════════════════════════════════════════════╣▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Inventory is displayed by product category. Use    ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   the <↑ ↓> keys  to  scroll up and down the list.   ║▒▒ | WWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Place the highlight bar on your selection.         ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   <INS>   grants you an option to ADD NEW data       ║▒▒ | WWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWSS
║   <DEL>   grants you an option to DELETE data        ║▒▒ | WWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║   <ENTER> grants you an option to CHANGE data        ║▒▒ | WWWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║   <ESC>   EXITS the display to the previous screen   ║▒▒ | WWWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚══════════════════════════════════════════════════════╝▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ | .SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"INVLOCT_HELP", help::INVLOCT_HELP, 4, 13, R"(
╔══════════════════════════════════════════════════════╗▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW..
║     INVENTORY DISPLAYED BY PRODUCT LOCATION HELP     ║▒▒ | WWWWWWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWWWWWWSS
╠══════════════════════════════════════════════════════╣▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Inventory is displayed by product location. Use    ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   the <↑ ↓> keys to  scroll up and down the list.    ║▒▒ | WWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Place the highlight bar on your selection.         ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   <INS>   grants you the option to ADD NEW data      ║▒▒ | WWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWSS
║   <DEL>   grants you an option to DELETE data        ║▒▒ | WWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║   <ENTER> grants you an option to CHANGE data        ║▒▒ | WWWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║   <ESC>   EXITS the display to the previous screen   ║▒▒ | WWWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚══════════════════════════════════════════════════════╝▒▒ | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ | .SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"LOC_HELP", help::LOC_HELP, 3, 12, R"(
╔═════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║                    LOCATION HELP                    ║   | WWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWSS
╠═════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Locations are displayed in alphabetical order.    ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Use the <↑ ↓> keys to scroll up and down the      ║   | WWWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   list. Place the highlight bar on your selection.  ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <INS>   grants you an option to ADD NEW locations  ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWSS
║  <DEL>   grants you an option to DELETE locations   ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║  <ESC>   EXITS the display to the previous screen   ║   | WWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <ENTER> grants you an option to SELECT the data    ║   | WWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║          (in the product inventory form) or CHANGE  ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWSS
║          the data (DISPLAY LOCATIONS menu option)   ║   | WWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                          | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"CAT_HELP", help::CAT_HELP, 3, 11, R"(
╔════════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║                      CATEGORY HELP                     ║   | WWWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWSS
╠════════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    Categories are  displayed in alphabetical order.    ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    Use the  <↑ ↓>  keys to scroll up and down the      ║   | WWWWWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    list. Place the highlight bar on your selection.    ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   <INS>   grant you the option to ADD NEW categories   ║   | WWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWWSS
║   <DEL>   grants  you an option to DELETE categories   ║   | WWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWSS
║   <ESC>   EXITS the display to the previous  screen    ║   | WWWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   <ENTER> grants  you an option to SELECT categories   ║   | WWWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWSS
║           (in the product inventory form)  or CHANGE   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWSS
║           categories (DISPLAY CATEGORIES menu option)  ║   | WWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                        ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚════════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                             | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"VENDISP_HELP", help::VENDISP_HELP, 3, 12, R"(
╔═══════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║                      VENDOR HELP                      ║   | WWWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWSS
╠═══════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Vendor names are displayed in alphabetical order.   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Use the <↑ ↓> keys to scroll up and down the list.  ║   | WWWWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Place the highlight bar on your selection.          ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <INS>   grants you and option to ADD NEW vendors     ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWSS
║  <DEL>   grants you an option to DELETE vendors       ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWWSS
║  <ESC>   EXITS the display to the previous screen     ║   | WWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <ENTER> grants you an option to SELECT the vendor    ║   | WWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWWSS
║          (in the product inventory form) or CHANGE    ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWSS
║          the vendor (DISPLAY VENDORS menu option)     ║   | WWWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═══════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                            | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"CONTACT_HELP", help::CONTACT_HELP, 3, 13, R"(
╔══════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║                  VENDOR CONTACT HELP                 ║   | WWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWSS
╠══════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    Vendor contacts are displayed in alphabetical     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    order  (by contact last name).  Use the <↑ ↓>     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYWWWWWWSS
║    keys to scroll up and down the list. Place the    ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    highligh bar on your selection.                   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <INS>   grants you an option to  ADD NEW vendors    ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWSS
║  <DEL>   grants you an option to  DELETE vendors     ║   | WWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║  <ESC>   EXITS the display to the previous screen    ║   | WWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  <ENTER> grants you an option to SELECT the vendor   ║   | WWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWSS
║          (in the product inventory form) or CHANGE   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWSS
║          the vendor (DISPLAY CONTACTS menu option)   ║   | WWWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚══════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                           | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"VEND_HELP", help::VEND_HELP, 2, 11, R"(
╔═══════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║                      VENDOR HELP                      ║   | WWWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWSS
╠═══════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    Vendors are displayed in alphebtical order. Use    ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    the <↑ ↓> keys to scroll up  and  down the list.   ║   | WWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║    Place the highlight bar over your selection.       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   <INS>   grants you an option to ADD NEW vendors     ║   | WWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWSS
║   <DEL>   grants you  an option to DELETE vendors     ║   | WWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWSS
║   <ESC>   EXITS the display to the previous screen    ║   | WWWWYYYYYWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   <ENTER> grant  you  an  option to SELECT the data   ║   | WWWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWSS
║           (in the product inventory form) or CHANGE   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWWWWSS
║           the data (DISPLAY VENDORS menu option)      ║   | WWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═══════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                            | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"UPDATE_HELP", help::UPDATE_HELP, 1, 4, R"(
╔═══════════════════════════════════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║                      PRODUCT INVENTORY FORM HELP                      ║   | WWWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWSS
╠═══════════════════════════════════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   If using the ADD option or CHANGE option, enter the new or revised  ║   | WWWWWWWWWWWWWWWWWYYYWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   information into the Product Inventory  Form. You MUST enter data   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYWWWWWWWWWWWWWWWSS
║   into  Product  Number,  Category,  General Description,  Quantity,  ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Vendor,  and  Location.  All  other  information is  optional. If   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   you press  <ENTER> while on the Product Category, Vendor Name, or   ║   | WWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Product  Location  fields, a table  will be displayed from  which   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   you can choose your information. If you enter invalid information   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   into these fields, the table will again display valid information   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   from which you can choose.                                          ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   If using the DELETE option, Press <ENTER> to delete.                ║   | WWWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║   Press <ESC> to abort!                                               ║   | WWWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═══════════════════════════════════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                                                            | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"LOCFRM_HELP", help::LOCFRM_HELP, 9, 34, R"(
╔══════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║          LOCATION FORM HELP          ║   | WWWWWWWWWWWYYYYYYYYYYYYYYYYYYWWWWWWWWWWWSS
╠══════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  If  using  the  ADD  option or the  ║   | WWWWWWWWWWWWWWWWWWWYYYWWWWWWWWWWWWWWWWWWSS
║  CHANGE option, enter the new or the ║   | WWWYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  revised location and press <ENTER>. ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWSS
║                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  If using the DELETE option, press   ║   | WWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWWWWSS
║  <ENTER> to delete.                  ║   | WWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Press <ESC> to abort!               ║   | WWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                      ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚══════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                           | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"CATFORM_HELP", help::CATFORM_HELP, 7, 35, R"(
╔═══════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║           CATEGORY FORM HELP          ║   | WWWWWWWWWWWWYYYYYYYYYYYYYYYYYYWWWWWWWWWWWSS
╠═══════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ If using the ADD option or the CHANGE ║   | WWWWWWWWWWWWWWWYYYWWWWWWWWWWWWWWWYYYYYYWWSS
║ option,  enter the new or the revised ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ information  on the category form and ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ press <ENTER>.                        ║   | WWWWWWWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ If using the DELETE option, press     ║   | WWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWWWWWWSS
║ <ENTER> to delete.                    ║   | WWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║ Press <ESC> to abort!                 ║   | WWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                       ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═══════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                            | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
    {"VENFRM_HELP", help::VENFRM_HELP, 5, 34, R"(
╔═════════════════════════════════════════╗   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
║             VENDOR FORM HELP            ║   | WWWWWWWWWWWWWWYYYYYYYYYYYYYYYYWWWWWWWWWWWWWSS
╠═════════════════════════════════════════╣   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                         ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  If using the ADD option or the CHANGE  ║   | WWWWWWWWWWWWWWWWYYYWWWWWWWWWWWWWWWYYYYYYWWWSS
║  option, enter the new or the revised   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  information on the Vendor Form. The    ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  vendor name, the first line of the     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  vendor address, the vendor city, the   ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  vendor state, the vendor contact last  ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  name, and the vendor contact first     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  name are required.                     ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                         ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  If using the DELETE option, press      ║   | WWWWWWWWWWWWWWWWYYYYYYWWWWWWWWWWWWWWWWWWWWWSS
║  <ENTER> to delete.                     ║   | WWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                         ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║  Press <ESC> to abort!                  ║   | WWWWWWWWWYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
║                                         ║   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
╚═════════════════════════════════════════╝   | WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWSS
                                              | WSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS)"},
};
// clang-format on

inline std::u32string decode_utf8(std::string_view s) {
  // Splits a picture line's character part into code points, so that each box-drawing character
  // counts as one screen cell. Counted in bytes, ═ would take three.
  std::u32string out;
  // i steps over a whole encoded sequence each turn, not over single bytes.
  for (size_t i = 0; i < s.size();) {
    // Read as unsigned so that bytes from 0x80 upward compare as large values. A signed char would
    // make the lead byte of ═ test below 0x80 and count it as a one-byte character.
    const auto b = static_cast<unsigned char>(s[i]);
    // The sequence length comes from the lead byte alone: below 0x80 is one byte, below 0xE0 two,
    // below 0xF0 three, otherwise four. A stray continuation byte (0x80 to 0xBF) met as a lead
    // falls in the two-byte case.
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    // Keeps only the lead byte's payload bits, using the mask 0x3F >> extra: 0x1F, 0x0F or 0x07
    // for two-, three- and four-byte sequences. For ═, encoded E2 95 90, extra is 2 and c starts
    // as 0xE2 & 0x0F = 0x2.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    // Each following byte adds its low six bits: 0x2 << 6 | 0x15 = 0x95, then 0x95 << 6 | 0x10 =
    // 0x2550, the code point of ═. The bound i + k < s.size() stops at the string's end when a
    // sequence is cut short, leaving c with fewer bits. The top bits of the continuation bytes are
    // not examined.
    for (int k = 1; k <= extra && i + k < s.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // One element per sequence, so out.size() is the number of screen cells the line describes.
    // expected_screen compares that count with the number of colour letters.
    out += c;
    // Skips the whole sequence even when the string ended inside it; i then passes s.size() and
    // the loop stops.
    i += 1 + extra;
  }
  // For example, ╔══╗ comes back as four code points although it is twelve bytes.
  return out;
}

// The code page 437 byte shown as a Unicode character (the arrows 0x18 and
// 0x19 included), or -1.
inline int cp437_of(char32_t u) {
  // Printable ASCII is the same byte in code page 437, so spaces, letters, < and > need no search.
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  // For any other character, asks platform::cp437_to_unicode about bytes 1 to 255 in turn and
  // returns the first whose character equals u. That turns ↑ and ↓ into 0x18 and 0x19 and ▒ into
  // kFill. Byte 0 is never tried, and one cell can cost up to 255 lookups.
  for (int b = 1; b < 256; ++b)
    if (platform::cp437_to_unicode(static_cast<uint8_t>(b)) == u) return b;
  // -1 means the character has no byte in the table. expected_screen reports that through
  // EXPECT_GE.
  return -1;
}

// Turns a picture's colour letter into its attribute byte. beneath is the attribute the cell has
// before this picture is drawn over it.
inline uint8_t colour_of(char letter, uint8_t beneath) {
  switch (letter) {
    case 'W':
      // The frame and plain text are lettered W. For example, MAIN_HELP's top border row is W
      // throughout.
      return 0x6F;
    case 'Y':
      // Key names such as <ENTER> and emphasised words, for example each window's title, are
      // lettered Y.
      return 0x6E;
    case 'S':
      // Shadow cells get this attribute whatever character they end up with. See expected_screen's
      // handling of ▒.
      return 0x05;
    default:
      // Any other letter leaves the attribute as it was. '.' never gets here, because
      // expected_screen skips those cells first, so only a letter other than W, Y, S or '.'
      // reaches this branch.
      return beneath;
  }
}

// The whole screen with the expected window drawn over the stand-in, or
// over a given screen: a cell marked '.' keeps the cell beneath, and a cell
// showing the stand-in's character keeps the character beneath.
inline platform::CellGrid expected_screen(const ExpectedHelp& h,
                                          const platform::CellGrid& beneath = filled_grid()) {
  // The window is drawn into a copy, so the caller's grid, or the default built by filled_grid()
  // for this call, is not changed.
  platform::CellGrid g = beneath;
  // A view into the static picture text, cut from the front as each line is read.
  std::string_view picture = h.picture;
  // Without this step the first line would be empty, and the " | " search below would find nothing
  // in it.
  picture.remove_prefix(1);  // the newline after R"(
  // Converts the 1-based top row to the index cell_index expects; row then grows by one per line.
  // LOCFRM_HELP's fifteen lines from row 9 fill row indices 8 to 22.
  int row = h.row - 1;
  // One pass per picture line. The loop ends once the last line, which has no newline before ),
  // has been consumed.
  while (!picture.empty()) {
    // On the last line find returns npos, so min caps end at the remaining length and the whole
    // rest becomes the line.
    const size_t end = std::min(picture.find('\n'), picture.size());
    const std::string_view line = picture.substr(0, end);
    // Drops the line and its newline. On the last line end + 1 would run one past the view, so min
    // stops at its size and leaves it empty.
    picture.remove_prefix(std::min(end + 1, picture.size()));
    // The last " | " separates characters from colours. Colour letters contain no spaces, so rfind
    // cannot land among them, and the spaces before the bar belong to the text. In "║   | ...SS"
    // the text keeps ║ plus two spaces, the two shadow cells lettered SS.
    const size_t bar = line.rfind(" | ");
    // The part before the bar as code points, one per screen cell.
    const std::u32string text = decode_utf8(line.substr(0, bar));
    // The letters start three bytes after the bar, past " | ".
    const std::string_view colours = line.substr(bar + 3);
    // Reports a line whose character and letter counts differ, numbering picture lines from 1. row
    // starts at h.row - 1, so row - h.row + 2 is 1 on the first line.
    EXPECT_EQ(text.size(), colours.size()) << h.name << " row " << row - h.row + 2;
    // Draws only the cells both parts describe, so a mismatched line still fills what it can
    // without indexing past the shorter part.
    for (size_t i = 0; i < text.size() && i < colours.size(); ++i) {
      // The screen cell under picture cell i of this line, found through zero-based row and column
      // indices.
      platform::Cell& cell = g[platform::cell_index(row, h.column - 1 + static_cast<int>(i))];
      // '.' leaves the cell exactly as the backing grid had it, character and attribute.
      // INVMENU_HELP uses it for the corner cells beside its shadow.
      if (colours[i] == '.') continue;
      // The code page 437 byte for the picture's character at this cell.
      const int character = cp437_of(text[i]);
      // A character with no byte fails the test. The cast on the next line then writes 0xFF, since
      // -1 converted to uint8_t is 255.
      EXPECT_GE(character, 0) << h.name;
      // A ▒ in the picture means "keep the character beneath", so a shadow over text keeps the
      // text and only takes the shadow colour. Over filled_grid the beneath character is already
      // kFill. Over a screen whose cell holds 'A', an S-lettered ▒ becomes 'A' in 0x05.
      const uint8_t shown = character == kFill ? cell.character : static_cast<uint8_t>(character);
      // Replaces the whole cell. The attribute comes from the letter, or stays the old one for a
      // letter colour_of does not know.
      cell = {shown, colour_of(colours[i], cell.attribute)};
    }
    // The next picture line goes to the next screen row, at the same starting column.
    ++row;
  }
  // Cells outside the picture, and every '.' cell, come back as they were in beneath.
  return g;
}

// Finds a window by the name in its entry. The nineteen names in kHelps are all different, so at
// most one entry matches.
inline const ExpectedHelp& by_name(std::string_view name) {
  // h.name is a C string compared by content with the string_view, not by pointer.
  for (const ExpectedHelp& h : kHelps)
    if (h.name == name) return h;
  // An unknown name throws std::invalid_argument carrying that name, so a misspelt name fails with
  // the name in the error message.
  throw std::invalid_argument(std::string(name));
}

}  // namespace help::expected
