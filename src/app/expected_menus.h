#pragma once
// The main menu and the five submenus as they must show: the main menu
// from its golden file, with the bar on any item, and each submenu drawn
// over the screen beneath it.

#include <string>
#include <vector>

#include "app/app_test_world.h"
#include "screen/key_codes.h"

namespace app::expected {

using platform::Cell;
using platform::cell_index;
using platform::CellGrid;
using testing_world::grid_of;
using testing_world::read_golden;

// The main menu as it first shows.
inline CellGrid main_menu() { return grid_of(read_golden("main_menu.golden")); }

// The main menu with the bar moved to the item at a row (the items of the
// menu box: rows 11, 13 ... 21, columns 11-27 inside the box).
inline CellGrid main_with_bar_on(int row) {
  CellGrid g = main_menu();
  for (int r : {11, 13, 15, 17, 19, 21})
    for (int c = 11; c <= 27; ++c)
      if (g[cell_index(r - 1, c - 1)].character != ' ')
        g[cell_index(r - 1, c - 1)].attribute = r == row ? 0x71 : 0x1F;
  return g;
}

struct Item {
  int row, column;
  std::string text;
};

struct Submenu {
  const char* name;
  int main_row;  // the main menu item that opens it
  int row, column, rows, columns;
  bool cleared;
  std::string title;
  int title_column;
  std::vector<Item> items;
};

inline const std::vector<Submenu>& submenus() {
  static const std::vector<Submenu> all = {
      {"INVENTORY",
       11,
       6,
       41,
       18,
       38,
       false,
       "INVENTORY MENU",
       11,
       {{7, 5, "INVENTORY BY PRODUCT NUMBER"},
        {9, 3, "INVENTORY BY PRODUCT DESCRIPTION"},
        {11, 7, "INVENTORY BY CATEGORY"},
        {13, 7, "INVENTORY BY LOCATION"},
        {15, 16, "EXIT"}}},
      {"LOCATIONS",
       13,
       11,
       47,
       12,
       32,
       false,
       "LOCATIONS MENU",
       9,
       {{7, 7, "DISPLAY LOCATIONS"}, {9, 13, "EXIT"}}},
      {"CATEGORY",
       15,
       11,
       45,
       12,
       34,
       false,
       "CATEGORY MENU",
       10,
       {{7, 7, "DISPLAY CATEGORIES"}, {9, 14, "EXIT"}}},
      {"VENDORS",
       17,
       9,
       45,
       14,
       34,
       false,
       "VENDORS MENU",
       10,
       {{7, 9, "DISPLAY VENDORS"}, {9, 9, "DISPLAY CONTACTS"}, {11, 14, "EXIT"}}},
      {"REPORTS",
       19,
       8,
       40,
       16,
       39,
       true,
       "REPORTS MENU",
       13,
       {{7, 3, "PRINT INVENTORY BY PRODUCT NUMBER"},
        {9, 6, "PRINT INVENTORY BY LOCATION"},
        {11, 11, "PRINT VENDOR LIST"},
        {13, 17, "EXIT"}}},
  };
  return all;
}

// The submenu drawn over a screen: a double frame yellow on black with its
// title on row 3 and a divider on row 5, the items with the bar (black on
// green) on the first, a shadow in red on black over the last row and the
// last two columns; a cleared window blanks what else lies in it.
inline CellGrid submenu_over(const CellGrid& beneath, const Submenu& m, int bar = 1) {
  CellGrid g = beneath;
  auto at = [&](int r, int c) -> Cell& { return g[cell_index(m.row + r - 2, m.column + c - 2)]; };
  const int frame_rows = m.rows - 1, frame_columns = m.columns - 2;
  if (m.cleared)
    for (int r = 1; r <= m.rows; ++r)
      for (int c = 1; c <= m.columns; ++c) at(r, c) = Cell{' ', 0x0E};
  for (int r = 1; r <= frame_rows; ++r) {
    for (int c = 1; c <= frame_columns; ++c) {
      const bool edge_row = r == 1 || r == 5 || r == frame_rows;
      const bool edge_column = c == 1 || c == frame_columns;
      uint8_t ch = ' ';
      if (edge_row && !edge_column) ch = 0xCD;
      if (!edge_row && edge_column) ch = 0xBA;
      if (edge_row && edge_column) {
        if (r == 1) ch = c == 1 ? 0xC9 : 0xBB;
        if (r == 5) ch = c == 1 ? 0xCC : 0xB9;
        if (r == frame_rows) ch = c == 1 ? 0xC8 : 0xBC;
      }
      at(r, c) = Cell{ch, 0x0E};
    }
  }
  for (size_t i = 0; i < m.title.size(); ++i)
    at(3, m.title_column + static_cast<int>(i)).character = m.title[i];
  for (size_t n = 0; n < m.items.size(); ++n) {
    const Item& it = m.items[n];
    for (size_t i = 0; i < it.text.size(); ++i) {
      Cell& cell = at(it.row, it.column + static_cast<int>(i));
      cell = Cell{static_cast<uint8_t>(it.text[i]),
                  static_cast<uint8_t>(static_cast<int>(n) + 1 == bar ? 0x20 : 0x0E)};
    }
  }
  for (int r = 2; r <= m.rows; ++r)
    for (int c = m.columns - 1; c <= m.columns; ++c) at(r, c).attribute = 0x04;
  for (int c = 3; c <= m.columns - 2; ++c) at(m.rows, c).attribute = 0x04;
  return g;
}

// Down from INVENTORY to the main menu item at a row, then Enter.
inline std::vector<int> open_keys(int main_row) {
  std::vector<int> keys((main_row - 11) / 2, screen::keys::kDown);
  keys.push_back(screen::keys::kEnter);
  return keys;
}

}  // namespace app::expected
