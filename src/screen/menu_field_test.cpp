/*
 * Checks menu_links on the geometry of six menus, then runs real menu fields through the test
 * screen world. Each run opens a screen, completes its stop field, queues keys and accepts the
 * menu field. It then compares the chosen item, the current field, the last key and the beeps.
 * Each case gets a fresh ScreenScope and a cleared speaker, so cases do not leak state into each
 * other.
 */
#include "screen/menu_field.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "screen/screen_test_world.h"

namespace screen {
namespace {

namespace k = keys;
using namespace def;

struct Menu {
  const char* name;
  std::vector<MenuGeometry> items;
};

// The geometry's length is the text's length, so EXIT at column 16 covers columns 16..19.
MenuGeometry at(int row, int column, std::string_view text) {
  return {row, column, static_cast<int>(text.size())};
}

// Built once and shared by the link tests. Item order in each menu is row order.
const std::vector<Menu>& six_menus() {
  static const std::vector<Menu> menus = {
      {"MAIN",
       {at(11, 15, "INVENTORY"), at(13, 15, "LOCATIONS"), at(15, 15, "CATEGORY"), at(17, 16, "VENDORS"),
        at(19, 16, "REPORTS"), at(21, 17, "EXIT")}},
      {"INVENTORY",
       {at(7, 5, "INVENTORY BY PRODUCT NUMBER"), at(9, 3, "INVENTORY BY PRODUCT DESCRIPTION"),
        at(11, 7, "INVENTORY BY CATEGORY"), at(13, 7, "INVENTORY BY LOCATION"), at(15, 16, "EXIT")}},
      {"LOCATIONS", {at(7, 7, "DISPLAY LOCATIONS"), at(9, 13, "EXIT")}},
      {"CATEGORY", {at(7, 7, "DISPLAY CATEGORIES"), at(9, 14, "EXIT")}},
      {"VENDORS", {at(7, 9, "DISPLAY VENDORS"), at(9, 9, "DISPLAY CONTACTS"), at(11, 14, "EXIT")}},
      {"REPORTS",
       {at(7, 3, "PRINT INVENTORY BY PRODUCT NUMBER"), at(9, 6, "PRINT INVENTORY BY LOCATION"),
        at(11, 11, "PRINT VENDOR LIST"), at(13, 17, "EXIT")}},
  };
  return menus;
}

// With wrap, Down from the last item reaches the first and Up from the first reaches the last. In
// INVENTORY, every item's columns overlap EXIT's 16..19. So EXIT's down, with nothing below, goes
// to the farthest overlapping item above: row 7, index 0.
TEST(MenuLinks, UpAndDownCycleInRowOrderInTheSixMenus) {
  for (const Menu& menu : six_menus()) {
    SCOPED_TRACE(menu.name);
    const auto links = menu_links(menu.items, true);
    const int n = static_cast<int>(menu.items.size());
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(links[i].down, (i + 1) % n) << i;
      EXPECT_EQ(links[i].up, (i + n - 1) % n) << i;
    }
  }
}

TEST(MenuLinks, SidewaysToTheNearestItem) {
  const auto main = menu_links(six_menus()[0].items, true);
  EXPECT_EQ(main[0].left, 1);   // INVENTORY: nothing starts further left, LOCATIONS is nearest
  EXPECT_EQ(main[0].right, 3);  // VENDORS starts further right
  EXPECT_EQ(main[5].left, 4);   // EXIT: REPORTS is the nearest starting further left

  // Items on one row link to each other, wrapping round the row.
  const std::vector<MenuGeometry> row = {at(2, 1, "A"), at(2, 10, "B"), at(2, 20, "C")};
  const auto links = menu_links(row, true);
  EXPECT_EQ(links[0].right, 1);
  EXPECT_EQ(links[2].right, 0);
  EXPECT_EQ(links[0].left, 2);
  // No overlapping columns: nothing up or down but by distance, and nothing at all on one row.
  EXPECT_EQ(links[1].up, -1);
  EXPECT_EQ(links[1].down, -1);

  // Without wrap the vertical links stop at the ends and fill in by distance.
  const auto plain = menu_links(six_menus()[2].items, false);
  EXPECT_EQ(plain[0].up, -1);
  EXPECT_EQ(plain[1].down, -1);
  EXPECT_EQ(plain[0].down, 1);
}

constexpr Item kInventoryItems[] = {
    stop_field(17, 30),
    menu_field(17, 30, 5),
    menu_item(7, 5, "INVENTORY BY PRODUCT NUMBER", 0, 0x20, kColourBeneath),
    menu_item(9, 3, "INVENTORY BY PRODUCT DESCRIPTION", 0, 0x20, kColourBeneath),
    menu_item(11, 7, "INVENTORY BY CATEGORY", 0, 0x20, kColourBeneath),
    menu_item(13, 7, "INVENTORY BY LOCATION", 0, 0x20, kColourBeneath),
    menu_item(15, 16, "EXIT", 0, 0x20, kColourBeneath),
};
constexpr ScreenDef kInventoryMenu{.flags = kClearedWindow,
                                   .colour = 0x0E,
                                   .rows = 18,
                                   .columns = 38,
                                   .row = 6,
                                   .column = 41,
                                   .items = kInventoryItems};

constexpr Item kMainItems[] = {
    stop_field(18, 71),
    menu_field(18, 71, 6),
    menu_item(11, 15, "INVENTORY", 0x1F, 0, kReverseHighlight),
    menu_item(13, 15, "LOCATIONS", 0x1F, 0, kReverseHighlight),
    menu_item(15, 15, "CATEGORY", 0x1F, 0, kReverseHighlight),
    menu_item(17, 16, "VENDORS", 0x1F, 0, kReverseHighlight),
    menu_item(19, 16, "REPORTS", 0x1F, 0, kReverseHighlight),
    menu_item(21, 17, "EXIT", 0x1F, 0, kReverseHighlight),
};
constexpr ScreenDef kMainMenu{.flags = kClearedWindow, .colour = 0x0C, .items = kMainItems};

class MenuFieldTest : public ::testing::Test, public testing_world::ScreenWorld {
 protected:
  // Opens the menu, runs the stop field, then the menu field with the keys.
  void run(const ScreenDef& def, std::vector<int> keys) {
    auto screen = OPEN_SCREEN(def);
    TRAP_KEYS();
    TRAP_KEYS(k::kF1);
    ACCEPT();
    for (int key : keys) keyboard.add({key});
    ACCEPT();
  }
};

// The expected chosen values require the Tab wrap path for kMainMenu: End goes to EXIT, the first
// Tab wraps to INVENTORY, and the second reaches LOCATIONS, which is chosen as item 2.
TEST_F(MenuFieldTest, KeysMoveTheBarAndChoose) {
  struct Case {
    const char* name;
    const ScreenDef* menu;
    std::vector<int> keys;
    int chosen;
    int current;
    int last_key;
    int beeps;
  };
  const Case cases[] = {
      {"Enter on the first item", &kInventoryMenu, {k::kEnter}, 1, 2, k::kEnter, 0},
      {"I moves to the next item starting with I", &kInventoryMenu, {'I', k::kEnter}, 2, 2, k::kEnter, 0},
      {"four times I comes round again",
       &kInventoryMenu,
       {'i', 'I', 'I', 'I', k::kEnter},
       1,
       2,
       k::kEnter,
       0},
      {"E finds EXIT", &kInventoryMenu, {'E', k::kEnter}, 5, 2, k::kEnter, 0},
      {"X matches nothing", &kInventoryMenu, {'X', k::kEnter}, 1, 2, k::kEnter, 1},
      {"keys without a role beep",
       &kInventoryMenu,
       {k::kPgDn, k::kBackspace, k::kDel, k::kEnter},
       1,
       2,
       k::kEnter,
       3},
      {"Up from the first item wraps to the last", &kInventoryMenu, {k::kUp, k::kEnter}, 5, 2, k::kEnter, 0},
      {"Down from the last item wraps to the first",
       &kMainMenu,
       {k::kEnd, k::kDown, k::kEnter},
       1,
       2,
       k::kEnter,
       0},
      {"Shift-Tab wraps to the last", &kMainMenu, {k::kShiftTab, k::kEnter}, 6, 2, k::kEnter, 0},
      {"Tab past the last wraps to the first",
       &kMainMenu,
       {k::kEnd, k::kTab, k::kTab, k::kEnter},
       2,
       2,
       k::kEnter,
       0},
      {"Home", &kMainMenu, {k::kDown, k::kDown, k::kHome, k::kEnter}, 1, 2, k::kEnter, 0},
      {"Left on the first item goes to LOCATIONS", &kMainMenu, {k::kLeft, k::kEnter}, 2, 2, k::kEnter, 0},
      {"Esc leaves through the stop field", &kMainMenu, {k::kDown, k::kEsc}, 0, 1, k::kEsc, 0},
      {"a trapped key chooses nothing", &kMainMenu, {k::kDown, k::kF1}, 0, 2, k::kF1, 0},
  };
  // The fresh ScreenScope and the cleared speaker keep each case's screens and beeps apart from
  // the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenScope fresh;
    speaker.clear();
    run(*c.menu, c.keys);
    EXPECT_EQ(CHOSEN_ITEM(), c.chosen);
    EXPECT_EQ(CURRENT_FIELD(), c.current);
    EXPECT_EQ(LAST_KEY(), c.last_key);
    EXPECT_EQ(beeps(), c.beeps);
  }
}

TEST_F(MenuFieldTest, BarColoursAndTheBarBackOnTheFirstItem) {
  auto screen = OPEN_SCREEN(kMainMenu);
  ACCEPT();
  keyboard.add({k::kDown, k::kEnter});
  ACCEPT();
  EXPECT_EQ(CHOSEN_ITEM(), 2);
  // Each colour run is written as colour:cell count across the 80-column row: 14 cells of the
  // window colour, the 9 cells of LOCATIONS, then the rest of the row.
  EXPECT_EQ(row_colours(13), "0C:14 71:9 0C:57");  // the bar: the item colour reversed
  EXPECT_EQ(row_colours(11), "0C:14 1F:9 0C:57");
  // The check runs when the keyboard next waits for a key. By then the menu field has drawn every
  // item in its normal colour and put the bar back on the first item, because this menu has no
  // variable.
  keyboard.on_wait([this] {
    EXPECT_EQ(row_colours(11), "0C:14 71:9 0C:57");
    EXPECT_EQ(row_colours(13), "0C:14 1F:9 0C:57");
  });
  keyboard.add({k::kEnter});
  ACCEPT();  // the menu field again: the bar starts on the first item
  EXPECT_EQ(CHOSEN_ITEM(), 1);
}

}  // namespace
}  // namespace screen
