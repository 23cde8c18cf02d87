#include "app/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_world.h"
#include "app/expected_menus.h"
#include "screen/key_codes.h"
#include "storage/catalogue.h"
#include "storage/globals.h"
#include "storage/record_ops.h"

namespace app {
namespace {

using namespace testing_world;
using namespace expected;
using platform::Cell;
using platform::cell_index;
using platform::CellGrid;
namespace k = screen::keys;

class MenuTest : public AppWorld {
 protected:
  MenuTest() {
    for (const storage::FileDef* f : storage::FILES) storage::CREATE(*f);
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
