/*
 * Tests how opening a screen draws its window and items over what is already on the terminal, and
 * how closing puts those cells back. The fixture's background fill and the ScreenWorld helpers act
 * as the terminal. Each test opens a ScreenDef and checks the cells row by row. Text is compared
 * as characters. Colours are compared as runs written "attribute:count" from column 1. Screens
 * close when their handle leaves scope, so the nesting of blocks sets the order in which windows
 * open and close.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/direct_output.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "screen/screen_test_world.h"
#include "storage/halt.h"

namespace screen {
namespace {

using namespace std::string_view_literals;
using namespace def;

class OpenScreenTest : public ::testing::Test, public testing_world::ScreenWorld {
 protected:
  // Fills the whole screen with '.' in green on black, as if another screen lay there.
  void fill_background() {
    // Covers the 25 rows by 80 columns that the row checks below expect, so every cell a window
    // leaves alone shows as a dot in 0x02.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) put_cell(r, c, '.', 0x02);
    present();
  }
  static std::string dots(int n) { return std::string(n, '.'); }
  static std::string blanks(int n) { return std::string(n, ' '); }
};

// A frame side, eight cells the text leaves alone, and the other side.
constexpr std::string_view kSides = "\xBA\0\0\0\0\0\0\0\0\xBA"sv;
// Window row 2, column 1. With the window at row 3, column 5 this lands on screen row 4, columns 5
// to 14.
constexpr Item kSideItems[] = {text(2, 1, kSides, 0x0E, kTransparentNul)};

// A cleared window blanks its area in its own colour, so NUL cells show blanks in 0x1F. A pop-up
// window keeps the cells beneath, so the same NUL cells still show the background dots in 0x02.
TEST_F(OpenScreenTest, TransparentCellsOverClearedAndTransparentWindows) {
  fill_background();
  constexpr ScreenDef kCleared{.flags = kClearedWindow,
                               .colour = 0x1F,
                               .rows = 4,
                               .columns = 10,
                               .row = 3,
                               .column = 5,
                               .items = kSideItems};
  {
    // The block closes this screen before the pop-up opens. The pop-up's row 3 can show plain dots
    // only if the close restored the background.
    auto screen = OPEN_SCREEN(kCleared);
    EXPECT_EQ(row_text(3), dots(4) + blanks(10) + dots(66));
    EXPECT_EQ(row_colours(3), "02:4 1F:10 02:66");
    EXPECT_EQ(row_text(4), dots(4) + "║" + blanks(8) + "║" + dots(66));
    EXPECT_EQ(row_colours(4), "02:4 0E:1 1F:8 0E:1 02:66");
    EXPECT_EQ(row_colours(6), "02:4 1F:10 02:66");
    // Row 7 lies just below the window's four rows, 3 to 6.
    EXPECT_EQ(row_colours(7), "02:80");
  }
  constexpr ScreenDef kPopUp{.flags = kPopUpWindow,
                             .colour = 0x1F,
                             .rows = 4,
                             .columns = 10,
                             .row = 3,
                             .column = 5,
                             .items = kSideItems};
  auto screen = OPEN_SCREEN(kPopUp);
  EXPECT_EQ(row_text(3), dots(80));
  EXPECT_EQ(row_colours(3), "02:80");
  EXPECT_EQ(row_text(4), dots(4) + "║" + dots(8) + "║" + dots(66));
  EXPECT_EQ(row_colours(4), "02:4 0E:1 02:8 0E:1 02:66");
}

// A shaded area with a label that takes the area's colour, a label outside
// it that takes the window's, and a coded row whose NUL cells are skipped
// and whose other NUL cells take the text's colour.
constexpr Item kColourItems[] = {
    colour_area(2, 3, 3, 10, 0x4E),
    text(2, 4, "AB", 0x70, kColourBeneath),
    text(5, 1, "CD", 0x70, kColourBeneath),
    text(3, 3, "\xFF-\x03\0\0\xFF=\x02"sv, 0x2A, kRunLength | kTransparentNul),
    text(4, 3, "x\0y"sv, 0x5A),
};
constexpr ScreenDef kColourScreen{.flags = kClearedWindow,
                                  .colour = 0x1F,
                                  .rows = 5,
                                  .columns = 20,
                                  .row = 1,
                                  .column = 1,
                                  .items = kColourItems};

// No background fill here, so cells outside the 20-column window keep the terminal's default
// colour.
TEST_F(OpenScreenTest, ColourAreasTextColoursAndCodedRows) {
  fill_background();
  auto screen = OPEN_SCREEN(kColourScreen);
  EXPECT_EQ(row_text(1), blanks(20) + dots(60));
  EXPECT_EQ(row_colours(1), "1F:20 02:60");
  EXPECT_EQ(row_text(2), blanks(3) + "AB" + blanks(15) + dots(60));
  // The area starts at window column 3 and is 10 wide, so it covers screen columns 3 to 12. "AB"
  // at columns 4 and 5 takes 0x4E from the area beneath it.
  EXPECT_EQ(row_colours(2), "1F:2 4E:10 1F:8 02:60");
  EXPECT_EQ(row_text(3), blanks(2) + "---" + blanks(2) + "==" + blanks(11) + dots(60));
  EXPECT_EQ(row_colours(3), "1F:2 2A:3 4E:2 2A:2 4E:3 1F:8 02:60");
  EXPECT_EQ(row_text(4), blanks(2) + "x y" + blanks(15) + dots(60));
  // Without kTransparentNul the NUL between x and y is drawn as a blank in the text's own 0x5A.
  EXPECT_EQ(row_colours(4), "1F:2 5A:3 4E:7 1F:8 02:60");
  EXPECT_EQ(row_text(5), "CD" + blanks(18) + dots(60));
  // "CD" stands outside the area, so it takes the window's 0x1F, not its own 0x70.
  EXPECT_EQ(row_colours(5), "1F:20 02:60");
}

// Not const. The test changes it to choose which repeat-group instance assign_slot writes to.
int bar_index = 1;
constexpr Item kGroupItems[] = {
    repeat_group(3, 2, 2, 10, int_var(bar_index)),
    text(1, 2, "ab", 0x1E).in_group(1),
    string_slot(1, 5, 4, 0x1A).in_group(1),
};
constexpr ScreenDef kGroupScreen{.flags = kClearedWindow,
                                 .colour = 0x10,
                                 .rows = 6,
                                 .columns = 20,
                                 .row = 2,
                                 .column = 1,
                                 .items = kGroupItems};

TEST_F(OpenScreenTest, RepeatGroupInstancesAndSlotOfTheIndexRow) {
  auto screen = OPEN_SCREEN(kGroupScreen);
  // Instances 1-3 down the first column, 4-6 down the second, two rows apart.
  for (int row : {2, 4, 6}) {
    EXPECT_EQ(row_text(row).substr(0, 20), " ab     " + blanks(3) + "ab" + blanks(7)) << row;
    // The trailing 07:60 is the untouched screen beyond the window, since this test draws no
    // background.
    EXPECT_EQ(row_colours(row), "10:1 1E:2 10:1 1A:4 10:3 1E:2 10:1 1A:4 10:2 07:60") << row;
  }
  EXPECT_EQ(row_colours(3), "10:20 07:60");
  // Instance 5 is screen row 4, the second column, so its slot sits at columns 15 to 18. "WXYZ!"
  // is cut to the slot's 4 characters.
  bar_index = 5;  // instance 5: second row of the second column
  assign_slot(1, "WXYZ!");
  bar_index = 1;
  // Back to instance 1 at screen row 2. "q" is padded with blanks to the slot width.
  assign_slot(1, "q");
  EXPECT_EQ(row_text(4).substr(0, 20), " ab" + blanks(8) + "ab WXYZ  ");
  EXPECT_EQ(row_text(2).substr(0, 20), " ab q   " + blanks(3) + "ab" + blanks(7));
  EXPECT_EQ(row_colours(4), "10:1 1E:2 10:1 1A:4 10:3 1E:2 10:1 1A:4 10:2 07:60");
}

TEST_F(OpenScreenTest, WindowThatDoesNotFitMoves) {
  struct Case {
    int row, column, rows, columns;
    int placed_row, placed_column;
  };
  // Example: row 20 with 10 rows would reach row 29 past 25, so the window moves to row 9. Column
  // 70 with 20 columns would reach 89, so it moves to 51 and ends at column 70.
  const Case cases[] = {
      {6, 41, 18, 38, 6, 41},  // fits
      {20, 1, 10, 10, 9, 1},   // room above: ends just above its row
      {8, 1, 20, 10, 3, 1},    // no room above: centred
      {1, 70, 5, 20, 1, 51},   // ends at its column
      {1, 15, 5, 70, 1, 6},    // centred across
      {1, 0, 5, 20, 1, 1},     // column clamped to 1
  };
  for (const Case& c : cases) {
    const ScreenDef d{.flags = kClearedWindow,
                      .colour = 0x30,
                      .rows = static_cast<uint8_t>(c.rows),
                      .columns = static_cast<uint8_t>(c.columns),
                      .row = static_cast<uint8_t>(c.row),
                      .column = static_cast<uint8_t>(c.column)};
    auto screen = OPEN_SCREEN(d);
    const Window& w = screen_state().window;
    EXPECT_EQ(w.row, c.placed_row) << c.row << "," << c.column;
    EXPECT_EQ(w.column, c.placed_column) << c.row << "," << c.column;
    // The top-left and bottom-right cells both carry the window colour, which shows the whole
    // moved rectangle was drawn.
    EXPECT_EQ(cell_at(c.placed_row, c.placed_column).attribute, 0x30);
    EXPECT_EQ(cell_at(c.placed_row + c.rows - 1, c.placed_column + c.columns - 1).attribute, 0x30);
  }
}

// A menu window whose bar stays on its second item, and a pop-up over it.
constexpr Item kMenuItems[] = {
    stop_field(1, 1),
    menu_field(1, 1, 2),
    menu_item(2, 3, "FIRST", 0, 0, kColourBeneath | kReverseHighlight),
    menu_item(3, 3, "SECOND", 0, 0, kColourBeneath | kReverseHighlight),
};
constexpr ScreenDef kMenuScreen{.flags = kClearedWindow,
                                .colour = 0x1F,
                                .rows = 6,
                                .columns = 20,
                                .row = 2,
                                .column = 2,
                                .items = kMenuItems};
constexpr Item kPopUpItems[] = {
    colour_area(1, 1, 3, 12, 0x0E),
    colour_area(2, 13, 3, 2, 0x04, kKeepCharacters),
    text(2, 2, "POP", 0, kColourBeneath),
    pause_field(3, 3, " "),
};
constexpr ScreenDef kPopUp{
    .flags = kPopUpWindow, .rows = 4, .columns = 14, .row = 3, .column = 4, .items = kPopUpItems};

TEST_F(OpenScreenTest, ClosingRestoresTheExactCellsWithAnotherWindowsBar) {
  fill_background();
  auto menu = OPEN_SCREEN(kMenuScreen);
  TRAP_KEYS(keys::kF1);
  keyboard.add({keys::kDown, keys::kF1});
  ACCEPT();  // the stop field completes at once
  ACCEPT();
  ASSERT_EQ(CURRENT_FIELD(), 2);
  // SECOND is window row 3, which is screen row 4. Its 6 letters show 0x71 as the reverse
  // highlight of the bar.
  EXPECT_EQ(row_colours(4), "02:1 1F:2 71:6 1F:12 02:59");  // the bar on SECOND
  // Snapshot taken with the bar on SECOND. After the pop-up closes, the screen must match it cell
  // for cell.
  const std::string before = platform::dump_screen(terminal.cells());
  {
    auto popup = OPEN_SCREEN(kPopUp);
    EXPECT_EQ(row_text(4).substr(0, 21), ".   POP" + blanks(14));
    // The 0x04 area at columns 16 and 17 keeps the menu's characters beneath it. The pop-up does
    // not clear, so columns 18 to 21 still show the menu's 0x1F.
    EXPECT_EQ(row_colours(4), "02:1 1F:2 0E:12 04:2 1F:4 02:59");
    keyboard.add({'x'});
    ACCEPT();  // the pause field's prompt is taken down again
    // The pop-up is still open here, so its cells still differ from the snapshot.
    EXPECT_NE(platform::dump_screen(terminal.cells()), before);
  }
  EXPECT_EQ(platform::dump_screen(terminal.cells()), before);
  EXPECT_EQ(screen_state().window.row, 2);  // the menu's window is current again
}

TEST_F(OpenScreenTest, AcceptWithoutAnOpenScreenStops) {
  // The no-op handler returns, and the test then expects ACCEPT to surface the halt as a
  // ProgramHalt exception.
  const storage::HaltHandler previous = storage::set_halt_handler([](const storage::ProgramHalt&) {});
  try {
    ACCEPT();
    ADD_FAILURE() << "ACCEPT returned";
  } catch (const storage::ProgramHalt& h) {
    EXPECT_EQ(h.code, 58);
  }
  // Restores the earlier handler so later tests halt as before.
  storage::set_halt_handler(previous);
  // The halt left no fields behind.
  EXPECT_EQ(FIELD_COUNT(), 0);
}

}  // namespace
}  // namespace screen
