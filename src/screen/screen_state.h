#pragma once
// The state of the text screen: the 80 x 25 cells that every drawing writes
// and that can be read back, the current window with its colour, the colour
// override and the cursor. With no screen open the current window is the
// whole screen; opening a screen makes its window current, and direct
// output works relative to it.
//
// Drawing only changes the cells here; present() hands them to the
// installed terminal, which sends what changed.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/cell.h"
#include "platform/terminal.h"

namespace screen {

// A rectangle of the screen in 1-based whole-screen coordinates, with the
// colour it was opened in.
struct Window {
  int row = 1;
  int column = 1;
  int rows = platform::kScreenRows;
  int columns = platform::kScreenColumns;
  uint8_t colour = 0x07;
};

struct ScreenState {
  ScreenState() { cells.fill(platform::Cell{' ', 0x07}); }
  platform::CellGrid cells;
  Window window;             // the current window
  bool override_on = false;  // SET_COLOURS with arguments switches it on
  uint8_t override_colour = 0x07;
  bool cursor_visible = true;
  int cursor_row = 1;  // 1-based, whole screen
  int cursor_column = 1;
  platform::CursorShape cursor_shape = platform::CursorShape::kUnderline;
  bool changed = true;  // cells differ from what was last presented
  // A notice for the next key wait (row 0: none): its row and its cells.
  struct Notice {
    int row = 0;
    std::array<platform::Cell, platform::kScreenColumns> cells{};
  } notice;
};

// The state in use.
ScreenState& screen_state();

// Installs a fresh state for the lifetime of the scope (tests), putting the
// previous one back afterwards.
class ScreenStateScope {
 public:
  ScreenStateScope();
  ~ScreenStateScope();
  ScreenStateScope(const ScreenStateScope&) = delete;
  ScreenStateScope& operator=(const ScreenStateScope&) = delete;

 private:
  ScreenState fresh_;
  ScreenState* previous_;
};

// The colour an item of colour `own` is drawn in: the override colour while
// the override is on.
uint8_t effective_colour(uint8_t own);
// The colour of direct output: the override colour when on, else the
// current window's colour.
uint8_t current_colour();

// Writes one cell at a 1-based whole-screen position; positions off the
// screen are ignored. The colour passes the colour translation table.
void put_cell(int row, int column, uint8_t character, uint8_t colour);
// The cell at a 1-based whole-screen position (a blank for positions off
// the screen).
platform::Cell cell_at(int row, int column);

// Shows the cursor at a 1-based whole-screen position in a shape.
void place_cursor(int row, int column, platform::CursorShape shape);
void hide_cursor();

// Hands the cells to the installed terminal if they changed since last time.
void present();
// Presents the screen, then waits for a key and returns its code. A notice
// set by show_until_key() is drawn over the screen while it waits and taken
// away once the key is read.
int read_key();

// Shows `text` (up to 80 characters, in the current colour) on row `row`
// (1-based, whole screen) from column 1 over whatever the screen shows when
// read_key() next waits, until that key: then the cells beneath come back,
// except where something was drawn over the notice meanwhile.
void show_until_key(int row, std::string_view text);

}  // namespace screen
