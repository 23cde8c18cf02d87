#include "screen/list_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/direct_output.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "screen/screen_test_world.h"

namespace screen {
namespace {

namespace k = keys;
using namespace def;

int bar_index = 1;

constexpr KeyRange kListKeys[] = {k::kEnter, k::kBackspace, k::kPgUp,     k::kPgDn, k::kIns,
                                  k::kDel,   k::kCtrlPgUp,  k::kCtrlPgDn, {32, 255}};
// A table of five rows: a stop field, the list, and one column slot.
constexpr Item kItems[] = {
    stop_field(8, 20),
    repeat_group(5, 1, 1, 0, int_var(bar_index)),
    list_field(2, 2, 1, 10, kListKeys, 0x4F, 0, kReverseHighlight).in_group(1),
    string_slot(2, 3, 8, 0x4F).in_group(1),
};
constexpr ScreenDef kTable{
    .flags = kClearedWindow, .colour = 0x4F, .rows = 8, .columns = 20, .items = kItems};

class ListFieldTest : public ::testing::Test, public testing_world::ScreenWorld {
 protected:
  // Fills `filled` rows of the open table's page and runs the stop field.
  void fill(int filled) {
    for (bar_index = 1; bar_index <= filled; ++bar_index) assign_slot(1, std::string(1, 'A' + bar_index - 1));
    bar_index = 1;
    ACCEPT();
  }
  // The row (1-5) that shows the bar, 0 for none.
  int bar_row() const {
    int found = 0;
    for (int r = 1; r <= 5; ++r)
      if (cell_at(r + 1, 2).attribute == 0x74) found = r;
    return found;
  }
};

TEST_F(ListFieldTest, BarMovesOverAShortPage) {
  struct Case {
    const char* name;
    int start;  // BAR_INDEX before ACCEPT
    std::vector<int> keys;
    int current, last_key, bar, beeps;
  };
  const Case cases[] = {
      {"Down over the blank rows completes at the bottom", 2, {k::kDown, k::kDown}, 2, k::kDown, 5, 0},
      {"Up at row 1 completes", 1, {k::kUp}, 2, k::kUp, 1, 0},
      {"Enter completes on its row", 1, {k::kDown, k::kEnter}, 2, k::kEnter, 2, 0},
      {"a typed character completes", 3, {'x'}, 2, 'x', 3, 0},
      {"Shift-Tab on row 1 goes back to field 1", 2, {k::kShiftTab, k::kShiftTab}, 1, k::kShiftTab, 1, 0},
      {"Esc goes back", 2, {k::kEsc}, 1, k::kEsc, 2, 0},
      {"Home, then onward", 3, {k::kHome, k::kEnter}, 2, k::kEnter, 1, 0},
      {"End runs back over the blank rows", 1, {k::kEnd, k::kEnter}, 2, k::kEnter, 3, 0},
      {"a blank row at entry: the first filled row", 5, {k::kEnter}, 2, k::kEnter, 1, 0},
      {"unlisted keys beep", 1, {k::kF1 + 3, k::kCtrlHome, k::kEnter}, 2, k::kEnter, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenScope fresh;
    speaker.clear();
    auto screen = OPEN_SCREEN(kTable);
    fill(3);
    bar_index = c.start;
    for (int key : c.keys) keyboard.add({key});
    ACCEPT();
    EXPECT_EQ(CURRENT_FIELD(), c.current);
    EXPECT_EQ(LAST_KEY(), c.last_key);
    EXPECT_EQ(bar_index, c.bar);
    EXPECT_EQ(beeps(), c.beeps);
  }
}

TEST_F(ListFieldTest, BarColoursAndRowsAfterScrolling) {
  auto screen = OPEN_SCREEN(kTable);
  fill(5);
  keyboard.add({k::kDown, k::kDown, k::kEnter});
  ACCEPT();
  EXPECT_EQ(bar_row(), 3);
  EXPECT_EQ(row_colours(4), "4F:1 74:10 4F:9 07:60");  // the whole bar width, reversed
  EXPECT_EQ(row_colours(3), "4F:20 07:60");
  // A table scrolls the list with the bar in it; on entry the rows get
  // their own colours back and only the bar's row is reversed.
  SCROLL_AREA(2, 2, 5, 10, 1);
  EXPECT_EQ(row_text(3).substr(0, 12), "  C         ");
  EXPECT_EQ(row_text(6).substr(0, 12), "            ");
  bar_index = 2;
  keyboard.add({k::kEnter});
  ACCEPT();
  EXPECT_EQ(bar_row(), 2);
  EXPECT_EQ(row_colours(4), "4F:20 07:60");
  EXPECT_EQ(FIELD_ROW(2), 2);
  EXPECT_EQ(FIELD_COL(2), 2);
  EXPECT_EQ(FIELD_HEIGHT(2), 1);
}

TEST_F(ListFieldTest, EmptyListCompletesAtOnce) {
  auto screen = OPEN_SCREEN(kTable);
  fill(0);
  bar_index = 3;
  ACCEPT();  // reads no key
  EXPECT_EQ(CURRENT_FIELD(), 2);
  EXPECT_EQ(bar_index, 3);
}

}  // namespace
}  // namespace screen
