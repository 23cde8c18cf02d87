#pragma once
// The items of the six menus, one row each: the item's place in its window,
// its text and the procedure it calls. The last row of every menu is EXIT,
// which calls nothing: the menu returns. The menu screens draw their items
// from these rows and the menu loop calls their procedures, so an item
// cannot be added without its procedure.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/menus.h"
#include "browse/procedures.h"
#include "report/procedures.h"
#include "screen/frame_items.h"
#include "screen/screen_def.h"

namespace app {

using Procedure = void (*)();

// A row either calls a procedure (a function: it cannot be null) or is
// EXIT.
struct MenuRow {
  constexpr MenuRow(int r, int c, std::string_view text, void (&called)())
      : row(static_cast<uint8_t>(r)), column(static_cast<uint8_t>(c)), label(text), procedure(&called) {}
  static constexpr MenuRow exit(int r, int c) { return MenuRow(r, c); }

  uint8_t row;     // window row of the item's text
  uint8_t column;  // window column of its first character
  std::string_view label;
  Procedure procedure;  // null on EXIT
  bool exits = false;

 private:
  constexpr MenuRow(int r, int c)
      : row(static_cast<uint8_t>(r)),
        column(static_cast<uint8_t>(c)),
        label("EXIT"),
        procedure(nullptr),
        exits(true) {}
};

// Every row but the last calls a procedure, and the last is EXIT.
consteval bool calls_then_exits(std::span<const MenuRow> rows) {
  if (rows.empty() || !rows.back().exits) return false;
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    if (rows[i].exits) return false;
  return true;
}

inline constexpr MenuRow kMainRows[] = {
    {11, 15, "INVENTORY", INVENTORY}, {13, 15, "LOCATIONS", LOCATIONS}, {15, 15, "CATEGORY", CATEGORY},
    {17, 16, "VENDORS", VENDORS},     {19, 16, "REPORTS", REPORTS},     MenuRow::exit(21, 17),
};
inline constexpr MenuRow kInventoryRows[] = {
    {7, 5, "INVENTORY BY PRODUCT NUMBER", browse::INV_PROD_NO},
    {9, 3, "INVENTORY BY PRODUCT DESCRIPTION", browse::INV_PROD_DES},
    {11, 7, "INVENTORY BY CATEGORY", browse::INV_CATEGORY},
    {13, 7, "INVENTORY BY LOCATION", browse::INV_LOCATION},
    MenuRow::exit(15, 16),
};
inline constexpr MenuRow kLocationsRows[] = {
    {7, 7, "DISPLAY LOCATIONS", browse::LOC_DISPLAY},
    MenuRow::exit(9, 13),
};
inline constexpr MenuRow kCategoryRows[] = {
    {7, 7, "DISPLAY CATEGORIES", browse::CAT_DISPLAY},
    MenuRow::exit(9, 14),
};
inline constexpr MenuRow kVendorsRows[] = {
    {7, 9, "DISPLAY VENDORS", browse::VEND_DISPLAY},
    {9, 9, "DISPLAY CONTACTS", browse::DISPLAY_CONT},
    MenuRow::exit(11, 14),
};
inline constexpr MenuRow kReportsRows[] = {
    {7, 3, "PRINT INVENTORY BY PRODUCT NUMBER", report::PRT_PRODNO},
    {9, 6, "PRINT INVENTORY BY LOCATION", report::PRT_LOCATE},
    {11, 11, "PRINT VENDOR LIST", report::PRT_VENDOR},
    MenuRow::exit(13, 17),
};
static_assert(calls_then_exits(kMainRows) && calls_then_exits(kInventoryRows) &&
              calls_then_exits(kLocationsRows) && calls_then_exits(kCategoryRows) &&
              calls_then_exits(kVendorsRows) && calls_then_exits(kReportsRows));

// A window position.
struct Place {
  int row;
  int column;
};

// Adds a menu's two fields, both at `fields` (the stop field, then the menu
// field for the rows' items), and one menu item per row, made by `item`.
template <size_t N>
constexpr void add_menu(screen::ItemList<N>& l, Place fields, std::span<const MenuRow> rows,
                        screen::Item (*item)(const MenuRow&)) {
  l.add(screen::def::stop_field(fields.row, fields.column));
  l.add(screen::def::menu_field(fields.row, fields.column, static_cast<int>(rows.size())));
  for (const MenuRow& r : rows) l.add(item(r));
}

}  // namespace app
