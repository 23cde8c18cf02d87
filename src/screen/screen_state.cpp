/*
 * Keeps the 80 x 25 text-screen cells and the cursor in a ScreenState that can be swapped out, and
 * passes them to the platform terminal only on present(). installed() holds a pointer that starts
 * at a static state and that ScreenStateScope replaces and then restores. put_cell records whether
 * anything really changed, and present() sends the cells only then. read_key() presents first,
 * flushes storage while no key is waiting, and then blocks for the key.
 */
#include "screen/screen_state.h"

#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/colours.h"
#include "storage/batch.h"

namespace screen {
namespace {

// Both statics are function-local, so the initial state exists before any use. Returning the
// pointer by reference lets ScreenStateScope point it at another state.
ScreenState*& installed() {
  static ScreenState initial;
  static ScreenState* current = &initial;
  return current;
}

bool on_screen(int row, int column) {
  return row >= 1 && row <= platform::kScreenRows && column >= 1 && column <= platform::kScreenColumns;
}

}  // namespace

ScreenState& screen_state() { return *installed(); }

// The previous pointer is taken before the fresh state is installed, and the destructor restores
// it. Nested scopes must therefore end in reverse order.
ScreenStateScope::ScreenStateScope() : previous_(installed()) { installed() = &fresh_; }
ScreenStateScope::~ScreenStateScope() { installed() = previous_; }

uint8_t effective_colour(uint8_t own) {
  const ScreenState& s = screen_state();
  return s.override_on ? s.override_colour : own;
}

uint8_t current_colour() { return effective_colour(screen_state().window.colour); }

void put_cell(int row, int column, uint8_t character, uint8_t colour) {
  if (!on_screen(row, column)) return;
  ScreenState& s = screen_state();
  // The colour is translated before the comparison, so drawing the same character in the same
  // colour again leaves `changed` untouched and causes no resend.
  platform::Cell cell{character, translate_colour(colour)};
  platform::Cell& target = s.cells[platform::cell_index(row - 1, column - 1)];
  if (target != cell) {
    target = cell;
    s.changed = true;
  }
}

platform::Cell cell_at(int row, int column) {
  // Reads off the screen give a blank in colour 0x07.
  if (!on_screen(row, column)) return platform::Cell{' ', 0x07};
  return screen_state().cells[platform::cell_index(row - 1, column - 1)];
}

void place_cursor(int row, int column, platform::CursorShape shape) {
  ScreenState& s = screen_state();
  s.cursor_visible = true;
  s.cursor_row = row;
  s.cursor_column = column;
  s.cursor_shape = shape;
  // The terminal takes 0-based positions.
  if (auto* t = platform::services().terminal) t->set_cursor(row - 1, column - 1, shape);
}

void hide_cursor() {
  screen_state().cursor_visible = false;
  if (auto* t = platform::services().terminal) t->hide_cursor();
}

void present() {
  ScreenState& s = screen_state();
  auto* t = platform::services().terminal;
  // With no terminal installed, `changed` stays set, so a later present() with a terminal still
  // sends the cells.
  if (!t || !s.changed) return;
  t->show(s.cells);
  s.changed = false;
}

int read_key() {
  present();
  auto* k = platform::services().keyboard;
  if (!k) throw platform::InputClosed{};
  // While the operator pauses, the changes made so far are flushed to the
  // data and key files and the journals emptied, so that an idle program
  // has nothing pending.
  if (!k->key_waiting()) storage::checkpoint_all();
  return k->read_key();
}

}  // namespace screen
