/*
 * Tests the "Program Stop" window: its cells and colours, the message rules, the quit and continue
 * keys, and the break checks. Keys are scripted on the SystemWorld keyboard, and record_waits
 * captures the grid at each key wait. A copy of terminal.cells() taken before stop is compared
 * with the grid afterwards to show the covered cells were put back.
 */
#include <gtest/gtest.h>

#include "screen/key_codes.h"
#include "screen/screen_state.h"
#include "sys/system.h"
#include "sys/system_test_world.h"

namespace sys {
namespace {

using namespace testing_world;
namespace k = screen::keys;

class StopWindowTest : public ::testing::Test, public SystemWorld {};

// The window frame spans rows 10-16 and columns 16-65; its shadow is
// column 66 of rows 11-17 and row 17 from column 17 on.
std::string framed(std::string_view inner) { return bg(15) + "║" + std::string(inner) + "║" + bg(15); }

TEST_F(StopWindowTest, WindowCellByCellAndTheScreenRestoredOnEnter) {
  // This snapshot is compared after Enter to prove the covered cells came back.
  const platform::CellGrid before = terminal.cells();
  record_waits();
  keyboard.add({k::kEnter});
  stop("CREATES DUPLICATE KEY");

  ASSERT_EQ(waits.size(), 1u);
  const platform::CellGrid& w = waits[0];
  EXPECT_EQ(text(w, 9), bg(80));
  EXPECT_EQ(text(w, 10), bg(15) + "╔" + rep("═", 48) + "╗" + bg(15));
  EXPECT_EQ(text(w, 11), framed(blanks(11) + "Program Stop  INVENTORY 1.0" + blanks(10)));
  EXPECT_EQ(text(w, 12), framed(blanks(48)));
  // 23 characters: first column 18 + (47 - 23) / 2 = 30.
  EXPECT_EQ(text(w, 13), framed(blanks(13) + "'CREATES DUPLICATE KEY'" + blanks(12)));
  EXPECT_EQ(text(w, 14), framed(blanks(48)));
  // The inner area starts at column 17, so two blanks place the prompt at column 19.
  EXPECT_EQ(text(w, 15), framed("  Press Esc to quit program, Enter to continue  "));
  EXPECT_EQ(text(w, 16), bg(15) + "╚" + rep("═", 48) + "╝" + bg(15));
  EXPECT_EQ(text(w, 17), bg(80));
  EXPECT_EQ(colours(w, 9), "1E:80");
  // The window takes 50 cells in the window colour, and rows 11-16 add one shadow cell at column
  // 66.
  EXPECT_EQ(colours(w, 10), "1E:15 4F:50 1E:15");
  for (int row = 11; row <= 16; ++row) EXPECT_EQ(colours(w, row), "1E:15 4F:50 08:1 1E:14") << row;
  // The bottom shadow starts at column 17 and covers 50 cells.
  EXPECT_EQ(colours(w, 17), "1E:16 08:50 1E:14");

  EXPECT_EQ(terminal.cells(), before);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(StopWindowTest, MessageRules) {
  struct Case {
    std::string message;
    std::string row13_inner;  // columns 17-64
  };
  // Sixty Y's quote to 62 characters, cut to 46: the opening quote and 45 Y's, starting at column
  // 18.
  const Case cases[] = {
      {"", blanks(17) + "NO REASON GIVEN" + blanks(16)},
      {"    ", blanks(17) + "NO REASON GIVEN" + blanks(16)},
      // Blanks around the message are dropped: 'DISK' (6) starts at 18 + 20.
      {"  DISK  ", blanks(21) + "'DISK'" + blanks(21)},
      // A 45-character message is 47 with its quotes: cut to 46 at column 18.
      {std::string(45, 'X'), " '" + std::string(45, 'X') + " "},
      {std::string(60, 'Y'), " '" + std::string(45, 'Y') + " "},
      // A text that is only "Ctrl-Break" from a procedure still gets quotes.
      {"Ctrl-Break", blanks(18) + "'Ctrl-Break'" + blanks(18)},
  };
  record_waits();
  for (const Case& c : cases) {
    // Clearing the waits for each case keeps waits[0] tied to this case's window.
    waits.clear();
    keyboard.add({k::kEnter});
    stop(c.message);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(text(waits[0], 13), framed(c.row13_inner)) << '"' << c.message << '"';
  }
}

TEST_F(StopWindowTest, QuitKeysEndTheProgramWithZeroAfterRestoringTheScreen) {
  const platform::CellGrid before = terminal.cells();
  for (int key : {k::kEsc, k::kCtrlEsc, k::ctrl('Q')}) {
    // The leading 'x' makes each round beep once before the quit key arrives.
    keyboard.add({'x', key});
    try {
      stop("X");
      ADD_FAILURE() << key << " did not end the program";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    // The screen is put back even though the window ends by throwing.
    EXPECT_EQ(terminal.cells(), before) << key;
  }
  EXPECT_EQ(beeps(), 3);  // one for each 'x'
}

TEST_F(StopWindowTest, OtherKeysBeepUntilEnterOrCtrlEnter) {
  screen::place_cursor(3, 7, platform::CursorShape::kBlock);
  // Ctrl-A, F1, Up and 'q' all beep; only Ctrl-Enter closes the window.
  keyboard.add({'q', k::ctrl('A'), k::kF1, k::kUp, k::kCtrlEnter});
  stop("X");
  EXPECT_EQ(beeps(), 4);
  EXPECT_EQ(keyboard.keys_left(), 0u);
  // The cursor is shown again where it was placed; the terminal counts from 0, so (3, 7) reads as
  // (2, 6).
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.cursor_row(), 2);
  EXPECT_EQ(terminal.cursor_column(), 6);
}

TEST_F(StopWindowTest, BreakCheckShowsCtrlBreakOncePerBreak) {
  record_waits();
  check_break();  // no break: nothing shown, no key read
  EXPECT_TRUE(waits.empty());

  signals.raise_break();
  keyboard.add({k::kEnter});
  check_break();
  ASSERT_EQ(waits.size(), 1u);
  // "Ctrl-Break" without quotes: 18 + (47 - 10) / 2 = 36.
  EXPECT_EQ(text(waits[0], 13), framed(blanks(19) + "Ctrl-Break" + blanks(19)));

  check_break();  // the flag was consumed
  EXPECT_EQ(waits.size(), 1u);
}

TEST_F(StopWindowTest, BreakPressedWhileAScreenWaitsShowsTheWindowAndTheKeyStillArrives) {
  static constexpr screen::Item kItems[] = {screen::def::pause_field(1, 1, " ")};
  static constexpr screen::ScreenDef kPause{.colour = 0x07, .rows = 3, .columns = 20, .items = kItems};
  auto guard = screen::OPEN_SCREEN(kPause);
  record_waits();
  // The break during ACCEPT opens the window, Enter closes it, and 'a' then reaches the pause
  // field.
  keyboard.add({platform::ScriptedKeyboard::kBreak, k::kEnter, 'a'});
  screen::ACCEPT();
  ASSERT_GE(waits.size(), 1u);
  EXPECT_EQ(text(waits[0], 13), framed(blanks(19) + "Ctrl-Break" + blanks(19)));
  EXPECT_EQ(screen::LAST_KEY(), 'a');

  // Esc at the break window ends the program from inside ACCEPT.
  keyboard.add({platform::ScriptedKeyboard::kBreak, k::kEsc});
  EXPECT_THROW(screen::ACCEPT(), ProgramExit);
}

}  // namespace
}  // namespace sys
