#include "app/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_world.h"
#include "screen/key_codes.h"
#include "storage/catalogue.h"
#include "storage/record.h"
#include "storage/record_ops.h"

namespace app {
namespace {

using namespace testing_world;
using platform::Cell;
using platform::cell_index;
using platform::CellGrid;
namespace k = screen::keys;

class MenuTest : public AppWorld {
 protected:
  MenuTest() {
    for (const storage::FileDef* f : storage::FILES) storage::CREATE(*f);
  }

  // The main menu as it first shows.
  static CellGrid main_menu() { return grid_of(read_golden("main_menu.golden")); }

  // The main menu with the bar moved to the item at a row (the items of the
  // menu box: rows 11, 13 ... 21, columns 11-27 inside the box).
  static CellGrid main_with_bar_on(int row) {
    CellGrid g = main_menu();
    for (int r : {11, 13, 15, 17, 19, 21})
      for (int c = 11; c <= 27; ++c)
        if (g[cell_index(r - 1, c - 1)].character != ' ')
          g[cell_index(r - 1, c - 1)].attribute = r == row ? 0x71 : 0x1F;
    return g;
  }
};

// ---- The main menu ----

TEST_F(MenuTest, MainMenuShowsItsPictureAndColours) {
  EXPECT_FALSE(run(MAIN));
  ASSERT_EQ(waits.size(), 1u);
  const Screen want = screen_of(main_menu());
  EXPECT_EQ(waits[0], want) << differences(waits[0], want);
  EXPECT_FALSE(terminal.cursor_visible());
}

TEST_F(MenuTest, MainMenuBarMovesWrapsAndLeaves) {
  // Up on INVENTORY goes to EXIT, Down on EXIT back to INVENTORY; Left on
  // INVENTORY goes to LOCATIONS; Esc returns from the menu.
  keyboard.add({k::kUp, k::kDown, k::kLeft, k::kCtrlEnter, k::kEsc});
  EXPECT_TRUE(run(MAIN));
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_EQ(waits[1], screen_of(main_with_bar_on(21)));
  EXPECT_EQ(waits[2], screen_of(main_with_bar_on(11)));
  EXPECT_EQ(waits[3], screen_of(main_with_bar_on(13)));
  // Ctrl-Enter does nothing visible: the menu runs again, bar on INVENTORY.
  EXPECT_EQ(waits[4], screen_of(main_with_bar_on(11)));
  EXPECT_EQ(speaker.beeps().size(), 0u);
  // The menu's screen closed: what lay beneath shows again.
  CellGrid blank;
  blank.fill(Cell{' ', 0x07});
  EXPECT_EQ(terminal.cells(), blank);
}

TEST_F(MenuTest, ExitAndCtrlEscReturnAtOnce) {
  for (std::vector<int> keys :
       {std::vector<int>{k::kEnd, k::kEnter}, std::vector<int>{k::kDown, k::kCtrlEsc}}) {
    for (int key : keys) keyboard.add({key});
    EXPECT_TRUE(run(MAIN));
    EXPECT_EQ(keyboard.keys_left(), 0u);
  }
}

// ---- The submenus over the main menu ----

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

const std::vector<Submenu>& submenus() {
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
CellGrid submenu_over(const CellGrid& beneath, const Submenu& m, int bar = 1) {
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
std::vector<int> open_keys(int main_row) {
  std::vector<int> keys((main_row - 11) / 2, k::kDown);
  keys.push_back(k::kEnter);
  return keys;
}

TEST_F(MenuTest, EachSubmenuOpensOverTheMainMenuAndEscBringsItBack) {
  for (const Submenu& m : submenus()) {
    SCOPED_TRACE(m.name);
    waits.clear();
    for (int key : open_keys(m.main_row)) keyboard.add({key});
    keyboard.add({k::kEsc});
    EXPECT_FALSE(run(MAIN));
    ASSERT_EQ(waits.size(), open_keys(m.main_row).size() + 2);
    const Screen want = screen_of(submenu_over(main_with_bar_on(m.main_row), m));
    const Screen& got = waits[waits.size() - 2];
    EXPECT_EQ(got, want) << differences(got, want);
    // Back in the main menu, the bar is on INVENTORY again.
    EXPECT_EQ(waits.back(), screen_of(main_menu())) << differences(waits.back(), screen_of(main_menu()));
  }
}

TEST_F(MenuTest, LetterSearchInTheInventoryMenu) {
  const Submenu& inventory = submenus()[0];
  // I moves to the next item starting with I; three more come round to the
  // first; E finds EXIT; X matches nothing and beeps.
  keyboard.add({k::kEnter, 'I', 'I', 'i', 'I', 'E', 'X'});
  EXPECT_FALSE(run(MAIN));
  ASSERT_EQ(waits.size(), 8u);
  const CellGrid beneath = main_with_bar_on(11);
  const int bars[] = {1, 2, 3, 4, 1, 5, 5};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(waits[i + 1], screen_of(submenu_over(beneath, inventory, bars[i])));
  }
  EXPECT_EQ(speaker.beeps().size(), 1u);
}

TEST_F(MenuTest, TheRealHelpWindowsAndATableReturnToTheMenuWithTheBarOnTheFirstItem) {
  storage::Record& vendor = storage::globals().record(storage::FileId::kVendors);
  vendor.set_string(storage::VEN_VENDOR_NAME, "ACME SUPPLY");
  vendor.set_string(storage::VEN_VENDOR_LAST, "SMITH");
  ASSERT_EQ(storage::ADD(storage::VENDORS), 0);

  const CellGrid vendors = submenu_over(main_with_bar_on(17), submenus()[3]);
  struct Case {
    const char* name;
    std::vector<int> keys;
    CellGrid before;  // the screen before the called procedure ran
    CellGrid after;   // the screen when the menu waits again
  };
  const Case cases[] = {
      {"MAIN_HELP", {k::kDown, k::kF1, k::kEsc}, main_with_bar_on(13), main_menu()},
      {"VENMENU_HELP",
       {k::kDown, k::kDown, k::kDown, k::kEnter, k::kDown, k::kF1, k::kEsc},
       submenu_over(main_with_bar_on(17), submenus()[3], 2),
       vendors},
      {"VEND_DISPLAY",
       {k::kDown, k::kDown, k::kDown, k::kEnter, k::kEnter, k::kEsc},
       submenu_over(main_with_bar_on(17), submenus()[3], 1),
       vendors},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waits.clear();
    for (int key : c.keys) keyboard.add({key});
    EXPECT_FALSE(run(MAIN));
    ASSERT_EQ(waits.size(), c.keys.size() + 1);
    const size_t called = c.keys.size() - 1;
    EXPECT_EQ(waits[called - 1], screen_of(c.before));
    EXPECT_NE(waits[called], waits[called - 1]);  // the called window is up
    EXPECT_EQ(waits.back(), screen_of(c.after)) << differences(waits.back(), screen_of(c.after));
  }
}

}  // namespace
}  // namespace app
