#pragma once
// The items of the six menus, one row each: the item's place in its window,
// its text and the procedure it calls. The last row of every menu is EXIT,
// which calls nothing: the menu returns. The menu screens draw their items
// from these rows and the menu loop calls their procedures, so an item
// cannot be added without its procedure.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/menus.h"
#include "browse/procedures.h"
#include "report/procedures.h"
#include "screen/screen_def.h"

namespace app {

using Procedure = void (*)();

struct MenuRow {
  uint8_t row;     // window row of the item's text
  uint8_t column;  // window column of its first character
  std::string_view label;
  Procedure procedure;  // null only on EXIT, the last row
};

// Every row but the last calls a procedure, and the last (EXIT) none.
consteval bool calls_then_exits(std::span<const MenuRow> rows) {
  if (rows.empty() || rows.back().procedure) return false;
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    if (!rows[i].procedure) return false;
  return true;
}

inline constexpr MenuRow kMainRows[] = {
    {11, 15, "INVENTORY", INVENTORY}, {13, 15, "LOCATIONS", LOCATIONS}, {15, 15, "CATEGORY", CATEGORY},
    {17, 16, "VENDORS", VENDORS},     {19, 16, "REPORTS", REPORTS},     {21, 17, "EXIT", nullptr},
};
inline constexpr MenuRow kInventoryRows[] = {
    {7, 5, "INVENTORY BY PRODUCT NUMBER", browse::INV_PROD_NO},
    {9, 3, "INVENTORY BY PRODUCT DESCRIPTION", browse::INV_PROD_DES},
    {11, 7, "INVENTORY BY CATEGORY", browse::INV_CATEGORY},
    {13, 7, "INVENTORY BY LOCATION", browse::INV_LOCATION},
    {15, 16, "EXIT", nullptr},
};
inline constexpr MenuRow kLocationsRows[] = {
    {7, 7, "DISPLAY LOCATIONS", browse::LOC_DISPLAY},
    {9, 13, "EXIT", nullptr},
};
inline constexpr MenuRow kCategoryRows[] = {
    {7, 7, "DISPLAY CATEGORIES", browse::CAT_DISPLAY},
    {9, 14, "EXIT", nullptr},
};
inline constexpr MenuRow kVendorsRows[] = {
    {7, 9, "DISPLAY VENDORS", browse::VEND_DISPLAY},
    {9, 9, "DISPLAY CONTACTS", browse::DISPLAY_CONT},
    {11, 14, "EXIT", nullptr},
};
inline constexpr MenuRow kReportsRows[] = {
    {7, 3, "PRINT INVENTORY BY PRODUCT NUMBER", report::PRT_PRODNO},
    {9, 6, "PRINT INVENTORY BY LOCATION", report::PRT_LOCATE},
    {11, 11, "PRINT VENDOR LIST", report::PRT_VENDOR},
    {13, 17, "EXIT", nullptr},
};
static_assert(calls_then_exits(kMainRows) && calls_then_exits(kInventoryRows) &&
              calls_then_exits(kLocationsRows) && calls_then_exits(kCategoryRows) &&
              calls_then_exits(kVendorsRows) && calls_then_exits(kReportsRows));

// A menu screen's items: its drawing and its two fields (the menu field for
// M items last), then one menu item per row, made by `item`.
template <size_t N, size_t M>
constexpr std::array<screen::Item, N + M> with_rows(const std::array<screen::Item, N>& drawing,
                                                    const MenuRow (&rows)[M],
                                                    screen::Item (*item)(const MenuRow&)) {
  std::array<screen::Item, N + M> out{};
  for (size_t i = 0; i < N; ++i) out[i] = drawing[i];
  for (size_t i = 0; i < M; ++i) out[N + i] = item(rows[i]);
  return out;
}

}  // namespace app
