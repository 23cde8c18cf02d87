/*
 * Tests the direct output calls against a virtual terminal and a recording speaker, which are
 * installed through a services scope, while ScreenStateScope gives each test its own screen state.
 * Screens are checked through dumps: row_text gives a row's characters, and row_colours gives a
 * row's attributes as runs written attribute:count.
 */
#include "screen/direct_output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen_dump.h"
#include "platform/services.h"
#include "platform/virtual_terminal.h"
#include "screen/pictures.h"
#include "screen/screen_state.h"

namespace screen {
namespace {

// The members are built in declaration order, so the terminal and speaker exist before the
// services scope that points at them, and they are destroyed after it.
class DirectOutput : public testing::Test {
 protected:
  platform::VirtualTerminal terminal;
  platform::RecordingSpeaker speaker;
  platform::ServicesScope services{{.terminal = &terminal, .speaker = &speaker}};
  ScreenStateScope state;

  // The dumps count rows from 0, while these helpers take 1-based rows, the same as cell_at.
  std::string row_text(int row) { return platform::dump_row(terminal.cells(), row - 1); }
  std::string row_colours(int row) { return platform::dump_attribute_row(terminal.cells(), row - 1); }
};

TEST(CentreText, PlacesTheOddBlankAfterTheText) {
  std::string text37(37, 'x');
  // 80 - 37 = 43 spare cells: (43 + 1) / 2 = 22 go before the text and 21 after it.
  EXPECT_EQ(CENTRE_TEXT(text37, 80), std::string(22, ' ') + text37 + std::string(21, ' '));
  EXPECT_EQ(CENTRE_TEXT("  ab  ", 6), "  ab  ");
  // Width 5 and length 2 give (3 + 1) / 2 = 2 blanks before the text and 1 after it.
  EXPECT_EQ(CENTRE_TEXT("  ab  ", 5), "  ab ");
  EXPECT_EQ(CENTRE_TEXT("   ", 4), "    ");
  EXPECT_EQ(CENTRE_TEXT("", 3), "   ");
  EXPECT_EQ(CENTRE_TEXT(" abcdef ", 4), "abcd");  // longer than the width: cut
  // The width is clamped to 255.
  EXPECT_EQ(CENTRE_TEXT("a", 300).size(), 255u);
}

TEST_F(DirectOutput, RebuildMessageOnTheBottomLine) {
  SET_COLOURS(7, 0);
  BLANK_AREA();
  SET_COLOURS(0, 7);
  SHOW_TEXT(25, 1, CENTRE_TEXT("KEY FILE MUST BE REBUILT FOR INVENTRY", 80));
  EXPECT_EQ(row_text(25),
            std::string(22, ' ') + "KEY FILE MUST BE REBUILT FOR INVENTRY" + std::string(21, ' '));
  // The bottom row takes SET_COLOURS(0, 7) = 0x70 across all 80 cells, while row 24 keeps 0x07
  // from the first blank.
  EXPECT_EQ(row_colours(25), "70:80");
  EXPECT_EQ(row_colours(24), "07:80");

  SET_COLOURS(7, 0);
  BLANK_AREA(25, 1, 1, 80);
  EXPECT_EQ(row_text(25), std::string(80, ' '));
  EXPECT_EQ(row_colours(25), "07:80");
}

TEST_F(DirectOutput, ColourOverrideAndWindowColour) {
  screen_state().window = {.row = 5, .column = 11, .rows = 3, .columns = 20, .colour = 0x1F};
  BLANK_AREA();  // override off: the window's colour
  // The window covers screen rows 5-7 and columns 11-30: the cells before it and after it keep 07,
  // and row 8 lies below it.
  EXPECT_EQ(row_colours(5), "07:10 1F:20 07:50");
  EXPECT_EQ(row_colours(8), "07:80");

  SET_COLOURS(0x1E, 4);             // foreground 14 with blink, red background
  // Window row 2 is screen row 6, and window column 19 is screen column 29. Only columns 19 and 20
  // fit the 20-column window, so only "ab" is written and the third cell stays blank.
  SHOW_TEXT(2, 19, "abc\x18\x19");  // window-relative, cut at the window's right edge
  EXPECT_EQ(row_text(6).substr(28, 3), "ab ");
  EXPECT_EQ(row_colours(6), "07:10 1F:18 CE:2 07:50");

  SET_COLOURS();  // off again: the window's own colour
  BLANK_AREA(3, 1, 5, 2);
  // Rows 3..7 clip to window row 3 (screen row 7), and columns 1-2 land at screen columns 11-12,
  // in the window's colour 0x1F.
  EXPECT_EQ(cell_at(7, 11).attribute, 0x1F);
  EXPECT_EQ(cell_at(8, 11).attribute, 0x07);  // clipped to the window
}

TEST_F(DirectOutput, ShowsEveryByteAsItsGlyph) {
  // The dump renders each byte as its code page 437 glyph, so bytes such as 0x18, 0x01 and 0x7F
  // appear as symbols rather than acting as controls.
  SHOW_TEXT(1, 1, std::string("\xc9\xcd\xbb\xb0\xb1\xb2\xdb\x18\x19\x01\x7f\x82", 12));
  EXPECT_EQ(row_text(1), "╔═╗░▒▓█↑↓☺⌂é" + std::string(68, ' '));
}

TEST_F(DirectOutput, BeepRoundsDownToClockTicks) {
  BEEP();
  BEEP(800, 5);
  BEEP(440, 100);
  using B = platform::RecordingSpeaker::Beep;
  // The durations become 16 -> 2 ticks = 110 ms, 5 -> 0 ms (still passed to the speaker) and 100
  // -> 1000 / 55 = 18 ticks = 990 ms.
  EXPECT_EQ(speaker.beeps(), (std::vector<B>{{150, 110}, {800, 0}, {440, 990}}));
}

TEST_F(DirectOutput, ScrollAreaMovesRowsAndFreesBlanksInTheirColours) {
  // Window row r is screen row 1 + r, while put_cell takes screen coordinates. Column 2 holds
  // '1'..'4' in attributes 0x11..0x14; the 'x' in column 3 lies outside the scrolled column and
  // must not move.
  screen_state().window = {.row = 2, .column = 1, .rows = 5, .columns = 10, .colour = 0x1F};
  for (int r = 1; r <= 4; ++r) {
    put_cell(1 + r, 2, static_cast<uint8_t>('0' + r), static_cast<uint8_t>(0x10 + r));
    put_cell(1 + r, 3, 'x', 0x1F);
  }
  // Screen row 2 is freed and keeps its old attribute 0x11, because the override is off.
  SCROLL_AREA(1, 2, 4, 1, -1);  // down by one row, only column 2
  EXPECT_EQ(row_text(2).substr(0, 3), "  x");
  EXPECT_EQ(row_text(3).substr(0, 3), " 1x");
  EXPECT_EQ(row_text(5).substr(0, 3), " 3x");
  EXPECT_EQ(cell_at(2, 2).attribute, 0x11);  // the freed row keeps its colour
  EXPECT_EQ(cell_at(3, 2).attribute, 0x11);
  SCROLL_AREA(1, 2, 4, 1, 0);  // 0 counts as one row up
  EXPECT_EQ(row_text(2).substr(0, 3), " 1x");
  EXPECT_EQ(row_text(5).substr(0, 3), "  x");
  SET_COLOURS(0, 7);
  // The freed cell at screen row 5 takes the override 0x70 instead of its old attribute.
  SCROLL_AREA(1, 2, 4, 1, 30);  // above 25: one row; freed cells take the override colour
  EXPECT_EQ(cell_at(5, 2).attribute, 0x70);
}

TEST_F(DirectOutput, ShowTextThroughAPicture) {
  // Each picture overload formats its value and then writes it through the plain SHOW_TEXT.
  SHOW_TEXT(1, 1, 1234.5, kPricePicture);
  SHOW_TEXT(2, 1, "ABC", kText10Picture);
  SHOW_TEXT(3, 1, 69039, kShortDatePicture);
  EXPECT_EQ(row_text(1).substr(0, 12), "  $1,234.50 ");
  EXPECT_EQ(row_text(2).substr(0, 11), "ABC        ");
  EXPECT_EQ(row_text(3).substr(0, 8), " 1/05/90");
}

TEST_F(DirectOutput, HideCursorReachesTheTerminal) {
  place_cursor(3, 4, platform::CursorShape::kBlock);
  EXPECT_TRUE(terminal.cursor_visible());
  // The cursor placed at row 3 reads back from the terminal as row 2.
  EXPECT_EQ(terminal.cursor_row(), 2);
  HIDE_CURSOR();
  EXPECT_FALSE(terminal.cursor_visible());
}

}  // namespace
}  // namespace screen
