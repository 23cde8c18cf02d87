#include "system/popup_window.h"

#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/direct_output.h"
#include "screen/screen_state.h"

namespace sys {
namespace {

constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD, kVertical = 0xBA;

bool on_screen(int row, int column) {
  return row >= 1 && row <= platform::kScreenRows && column >= 1 && column <= platform::kScreenColumns;
}

std::vector<platform::Cell> copy_cells(int row, int column, int rows, int columns) {
  std::vector<platform::Cell> cells;
  cells.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) cells.push_back(screen::cell_at(row + r, column + c));
  return cells;
}

// Puts cells back exactly as saved (they already passed the colour table).
void restore_cells(int row, int column, int rows, int columns, const std::vector<platform::Cell>& cells) {
  screen::ScreenState& s = screen::screen_state();
  size_t i = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c, ++i) {
      if (!on_screen(row + r, column + c)) continue;
      s.cells[platform::cell_index(row + r - 1, column + c - 1)] = cells[i];
    }
  }
  s.changed = true;
}

}  // namespace

SavedArea::SavedArea(int row, int column, int rows, int columns)
    : row_(row),
      column_(column),
      rows_(rows),
      columns_(columns),
      cells_(copy_cells(row, column, rows, columns)) {
  const screen::ScreenState& s = screen::screen_state();
  cursor_visible_ = s.cursor_visible;
  cursor_row_ = s.cursor_row;
  cursor_column_ = s.cursor_column;
  cursor_shape_ = s.cursor_shape;
}

SavedArea::~SavedArea() {
  restore_cells(row_, column_, rows_, columns_, cells_);
  if (cursor_visible_) {
    screen::place_cursor(cursor_row_, cursor_column_, cursor_shape_);
  } else {
    screen::hide_cursor();
  }
  screen::present();
}

CellSnapshot::CellSnapshot(int row, int column, int rows, int columns)
    : row_(row),
      column_(column),
      rows_(rows),
      columns_(columns),
      cells_(copy_cells(row, column, rows, columns)) {}

void CellSnapshot::put_back() const { restore_cells(row_, column_, rows_, columns_, cells_); }

void draw_framed_window(int row, int column, int rows, int columns) {
  const int bottom = row + rows - 1;
  const int right = column + columns - 1;
  for (int r = row; r <= bottom; ++r) {
    for (int c = column; c <= right; ++c) {
      uint8_t ch = ' ';
      const bool top_or_bottom = r == row || r == bottom;
      const bool side = c == column || c == right;
      if (top_or_bottom && side) {
        ch = r == row ? (c == column ? kTopLeft : kTopRight) : (c == column ? kBottomLeft : kBottomRight);
      } else if (top_or_bottom) {
        ch = kHorizontal;
      } else if (side) {
        ch = kVertical;
      }
      screen::put_cell(r, c, ch, kWindowColour);
    }
  }
  for (int r = row + 1; r <= bottom + 1; ++r)
    screen::put_cell(r, right + 1, screen::cell_at(r, right + 1).character, kShadowColour);
  for (int c = column + 1; c <= right; ++c)
    screen::put_cell(bottom + 1, c, screen::cell_at(bottom + 1, c).character, kShadowColour);
}

void write_text(int row, int column, std::string_view text, uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i)
    screen::put_cell(row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), colour);
}

void write_centred(int row, int window_column, int window_columns, std::string_view text) {
  write_text(row, window_column + 1, screen::CENTRE_TEXT(text, window_columns - 2));
}

int read_key_directly() {
  screen::present();
  platform::Keyboard* keyboard = platform::services().keyboard;
  if (!keyboard) throw platform::InputClosed{};
  return keyboard->read_key();
}

}  // namespace sys
