/*
 * Runs the printer-ready prompt against the screen test world. One test snapshots every row's text
 * and colour runs from the keyboard's wait hook while the window is open, then checks that closing
 * restored the screen. The other feeds each kind of key sequence and checks the keys consumed, the
 * ACTION left behind and the beeps.
 */
#include "report/check_print.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/key_codes.h"
#include "screen/screen_state.h"
#include "screen/screen_test_world.h"

namespace report {
namespace {

namespace keys = screen::keys;

class CheckPrintTest : public ::testing::Test, public screen::testing_world::ScreenWorld {
 protected:
  // A screen of '.' in green on black, as if a menu lay there.
  void fill_background() {
    // Rows and columns count from 1 here, as the window's position does.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) screen::put_cell(r, c, '.', 0x02);
    screen::present();
  }
  static std::string dots(int n) { return std::string(n, '.'); }
  static std::string blanks(int n) { return std::string(n, ' '); }
  static std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }
};

TEST_F(CheckPrintTest, PromptWindowCellByCell) {
  fill_background();
  std::string text[26], colours[26];
  bool cursor_hidden = false;
  // The hook runs when the prompt waits for its key, so the snapshot shows the open window.
  keyboard.on_wait([&] {
    for (int r = 1; r <= 25; ++r) {
      text[r] = row_text(r);
      colours[r] = row_colours(r);
    }
    cursor_hidden = !terminal.cursor_visible();
  });
  keyboard.add({keys::kEnter});
  CHECK_PRINT();

  // The window covers rows 6 to 18 and columns 16 to 63; the frame columns
  // 16 to 61, the shadow columns 62 and 63 from row 7 and row 18 from column 17.
  const std::string left = dots(15), right = dots(17);
  // Frame column 1, 44 blanks, frame column 46; with 15 dots, 2 shadow cells and 17 dots the row
  // is 80 wide.
  const std::string side = "║" + blanks(44) + "║";
  const std::string expected_text[] = {
      "",
      dots(80),
      dots(80),
      dots(80),
      dots(80),
      dots(80),
      left + "╔" + repeat("═", 44) + "╗" + blanks(2) + right,
      left + side + blanks(2) + right,
      left + "║" + blanks(3) + "MAKE SURE THE PRINTER IS ON AND PRESS" + blanks(4) + "║" + blanks(2) + right,
      left + side + blanks(2) + right,
      left + "║" + blanks(9) + "<ENTER> TO START PRINTING" + blanks(10) + "║" + blanks(2) + right,
      left + side + blanks(2) + right,
      left + "╠" + repeat("═", 44) + "╣" + blanks(2) + right,
      left + side + blanks(2) + right,
      left + "║" + blanks(3) + "KORVANDELL INVENTORY MANAGEMENT SYSTEM" + blanks(3) + "║" + blanks(2) + right,
      left + side + blanks(2) + right,
      left + side + blanks(2) + right,
      left + "╚" + repeat("═", 44) + "╝" + blanks(2) + right,
      left + blanks(48) + right,
      dots(80),
      dots(80),
      dots(80),
      dots(80),
      dots(80),
      dots(80),
      dots(80),
  };
  // Colour runs: 15 background, 46 frame, 2 shadow, 17 background; in the panel rows the 40-cell
  // yellow area sits 3 cells inside each frame side.
  const std::string frame_row = "02:15 6F:46 05:2 02:17";
  const std::string panel_row = "02:15 6F:3 6E:40 6F:3 05:2 02:17";
  const std::string expected_colours[] = {
      "",
      "02:80",
      "02:80",
      "02:80",
      "02:80",
      "02:80",
      "02:15 6F:48 02:17",  // the shadow leaves row 1's last two cells alone
      frame_row,
      frame_row,
      frame_row,
      "02:15 6F:11 4E:5 6F:30 05:2 02:17",  // ENTER yellow on red
      frame_row,
      frame_row,
      panel_row,
      panel_row,
      panel_row,
      panel_row,
      frame_row,
      "02:15 6F:1 05:47 02:17",  // and column 1 of the last row
      "02:80",
      "02:80",
      "02:80",
      "02:80",
      "02:80",
      "02:80",
      "02:80",
  };
  ASSERT_EQ(std::size(expected_text), 26u);
  ASSERT_EQ(std::size(expected_colours), 26u);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(text[r], expected_text[r]) << "row " << r;
    EXPECT_EQ(colours[r], expected_colours[r]) << "row " << r;
  }
  // The prompt hid the cursor before its wait.
  EXPECT_TRUE(cursor_hidden);
  // Closed: the screen is as it was.
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(row_text(r), dots(80)) << "row " << r;
    EXPECT_EQ(row_colours(r), "02:80") << "row " << r;
  }
}

TEST_F(CheckPrintTest, EveryKeyEndsInAReturnOrAnotherWait) {
  using enum storage::Action;
  // kNone in action_after shows the prompt reached its last field; beeps counts the keys refused
  // on the pause field.
  struct Case {
    const char* what;
    std::initializer_list<int> keys;
    storage::Action action_after;  // ACTION was kDelete before
    int beeps;
  };
  const Case cases[] = {
      {"Enter", {keys::kEnter}, kNone, 0},
      {"Esc returns without Enter", {keys::kEsc}, kDelete, 0},
      {"Up waits again", {keys::kUp, keys::kEnter}, kNone, 0},
      {"other keys beep and wait again", {'x', keys::kF1, keys::kDown, keys::kEnter}, kNone, 3},
      {"Ctrl-Esc returns at once", {keys::kCtrlEsc}, kDelete, 0},
      {"Ctrl-Enter completes", {keys::kCtrlEnter}, kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keyboard.add(c.keys);
    storage::globals().ACTION = storage::Action::kDelete;
    // Beeps from earlier cases are cleared so each case counts its own.
    speaker.clear();
    CHECK_PRINT();
    // No keys left and no KeyScriptEnd thrown means the prompt returned right after the case's
    // last key.
    EXPECT_EQ(keyboard.keys_left(), 0u);
    EXPECT_EQ(storage::globals().ACTION, c.action_after);
    EXPECT_EQ(beeps(), c.beeps);
  }
}

}  // namespace
}  // namespace report
