// The five submenus: pop-up windows with a double frame, a title on row 3,
// a divider on row 5 and the items below. The frame area is painted yellow
// on black; a two-column shadow on the right and a one-row shadow below
// keep the characters beneath and show them red on black. The items take
// the frame area's colour; the bar is black on green.

#include <initializer_list>
#include <string_view>

#include "app/menu_screens.h"
#include "screen/frame_items.h"

namespace app {
namespace {

using namespace screen::def;
using screen::kColourBeneath;

constexpr int kFrameArea = 0x0E;
constexpr int kShadow = 0x04;
constexpr int kBar = 0x20;

constexpr screen::Item item(int row, int column, std::string_view text) {
  return menu_item(row, column, text, 0, kBar, kColourBeneath);
}

constexpr size_t kMaxItems = 64;

// The items of a submenu window of `rows` x `columns`: the frame area in
// rows 1..rows-1 and columns 1..columns-2 with its double frame and the
// divider on row 5, the shadow in the last row and the last two columns,
// then the menu's own items.
constexpr screen::ItemList<kMaxItems> submenu(int rows, int columns,
                                              std::initializer_list<screen::Item> own) {
  screen::ItemList<kMaxItems> l;
  const screen::Box box{1, 1, rows - 1, columns - 2};
  l.add(colour_area(box.row, box.column, box.rows, box.columns, kFrameArea));
  shadow(l, box, screen::kOffsetShadow, kShadow);
  frame<screen::kDoubleFrame>(l, box, kFrameArea);
  divider<screen::kDoubleDivider>(l, box, 5, kFrameArea);
  for (const screen::Item& it : own) l.add(it);
  return l;
}

constexpr auto kInventoryItems = screen::exact_items<[] {
  return submenu(18, 38,
                 {
                     text(3, 11, "INVENTORY MENU", 0, kColourBeneath),
                     stop_field(15, 16),
                     menu_field(15, 16, 5),
                     item(7, 5, "INVENTORY BY PRODUCT NUMBER"),
                     item(9, 3, "INVENTORY BY PRODUCT DESCRIPTION"),
                     item(11, 7, "INVENTORY BY CATEGORY"),
                     item(13, 7, "INVENTORY BY LOCATION"),
                     item(15, 16, "EXIT"),
                 });
}>();

constexpr auto kLocationsItems = screen::exact_items<[] {
  return submenu(12, 32,
                 {
                     text(3, 9, "LOCATIONS MENU", 0, kColourBeneath),
                     stop_field(9, 13),
                     menu_field(9, 13, 2),
                     item(7, 7, "DISPLAY LOCATIONS"),
                     item(9, 13, "EXIT"),
                 });
}>();

constexpr auto kCategoryItems = screen::exact_items<[] {
  return submenu(12, 34,
                 {
                     text(3, 10, "CATEGORY MENU", 0, kColourBeneath),
                     stop_field(9, 14),
                     menu_field(9, 14, 2),
                     item(7, 7, "DISPLAY CATEGORIES"),
                     item(9, 14, "EXIT"),
                 });
}>();

constexpr auto kVendorsItems = screen::exact_items<[] {
  return submenu(14, 34,
                 {
                     text(3, 10, "VENDORS MENU", 0, kColourBeneath),
                     stop_field(11, 14),
                     menu_field(11, 14, 3),
                     item(7, 9, "DISPLAY VENDORS"),
                     item(9, 9, "DISPLAY CONTACTS"),
                     item(11, 14, "EXIT"),
                 });
}>();

constexpr auto kReportsItems = screen::exact_items<[] {
  return submenu(16, 39,
                 {
                     text(3, 13, "REPORTS MENU", 0, kColourBeneath),
                     stop_field(13, 17),
                     menu_field(13, 17, 4),
                     item(7, 3, "PRINT INVENTORY BY PRODUCT NUMBER"),
                     item(9, 6, "PRINT INVENTORY BY LOCATION"),
                     item(11, 11, "PRINT VENDOR LIST"),
                     item(13, 17, "EXIT"),
                 });
}>();

constexpr screen::ScreenDef pop_up(int row, int column, int rows, int columns,
                                   std::span<const screen::Item> items) {
  return {.flags = screen::kPopUpWindow,
          .colour = 0x07,
          .rows = static_cast<uint8_t>(rows),
          .columns = static_cast<uint8_t>(columns),
          .row = static_cast<uint8_t>(row),
          .column = static_cast<uint8_t>(column),
          .items = items};
}

}  // namespace

const screen::ScreenDef kInventoryScreen = pop_up(6, 41, 18, 38, kInventoryItems);
const screen::ScreenDef kLocationsScreen = pop_up(11, 47, 12, 32, kLocationsItems);
const screen::ScreenDef kCategoryScreen = pop_up(11, 45, 12, 34, kCategoryItems);
const screen::ScreenDef kVendorsScreen = pop_up(9, 45, 14, 34, kVendorsItems);
// The report menu is cleared to its colour when it opens.
const screen::ScreenDef kReportsScreen{.flags = screen::kClearedWindow,
                                       .colour = 0x0E,
                                       .rows = 16,
                                       .columns = 39,
                                       .row = 8,
                                       .column = 40,
                                       .items = kReportsItems};

}  // namespace app
