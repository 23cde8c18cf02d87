/*
 * Implements the direct output calls. Each drawing call turns 1-based, window-relative positions
 * into screen cells through screen_state().window, clips them to that window, writes with put_cell
 * and then calls present(). SET_COLOURS switches the override colour in the shared screen state on
 * or off; SCROLL_AREA reads that override directly for the rows it frees. CENTRE_TEXT only builds
 * a string, and BEEP sounds only when a speaker service is installed.
 */
#include "screen/direct_output.h"

#include <algorithm>
#include <cstdlib>

#include "platform/services.h"
#include "platform/speaker.h"
#include "screen/colours.h"
#include "screen/screen_state.h"

namespace screen {
namespace {

// Length of one clock tick; BEEP rounds every duration down to a whole number of these.
constexpr int kTickMs = 55;
constexpr int kMaxText = 255;

}  // namespace

void SET_COLOURS(std::optional<int> foreground, std::optional<int> background) {
  int fg = foreground.value_or(7);
  int bg = background.value_or(0);
  ScreenState& s = screen_state();
  s.override_on = true;
  // Bit 4 of the foreground becomes the blink bit. For example, SET_COLOURS(0x1E, 4) gives 0x0E |
  // 0x40 | 0x80 = 0xCE.
  s.override_colour = make_attribute(fg & 0x0F, bg & 0x07, (fg & 0x10) != 0);
}

void SET_COLOURS() { screen_state().override_on = false; }

void BLANK_AREA(int row, int column, int rows, int columns) {
  const Window& w = screen_state().window;
  // Clipping: a rectangle that starts at row 0 with 3 rows in a 3-row window covers window rows 1
  // and 2. A rectangle fully outside the window leaves both loops empty.
  int first_row = std::max(row, 1);
  int last_row = std::min(row + rows - 1, w.rows);
  int first_column = std::max(column, 1);
  int last_column = std::min(column + columns - 1, w.columns);
  uint8_t colour = current_colour();
  for (int r = first_row; r <= last_row; ++r) {
    for (int c = first_column; c <= last_column; ++c) put_cell(w.row + r - 1, w.column + c - 1, ' ', colour);
  }
  present();
}

void BLANK_AREA() {
  const Window& w = screen_state().window;
  BLANK_AREA(1, 1, w.rows, w.columns);
}

void SHOW_TEXT(int row, int column, std::string_view text) {
  const Window& w = screen_state().window;
  // A row outside the window writes nothing. Columns before 1 are skipped but still used up, so a
  // text placed at column -1 shows from its third character.
  if (row < 1 || row > w.rows) return;
  uint8_t colour = current_colour();
  for (size_t i = 0; i < text.size(); ++i) {
    int c = column + static_cast<int>(i);
    if (c > w.columns) break;
    if (c >= 1) put_cell(w.row + row - 1, w.column + c - 1, static_cast<uint8_t>(text[i]), colour);
  }
  present();
}

void SHOW_TEXT(int row, int column, double value, const Picture& picture) {
  SHOW_TEXT(row, column, format(value, picture));
}

void SHOW_TEXT(int row, int column, std::string_view text, const Picture& picture) {
  SHOW_TEXT(row, column, format_text(text, picture));
}

void SCROLL_AREA(int row, int column, int rows, int columns, int n) {
  ScreenState& s = screen_state();
  const Window& w = s.window;
  // A shift at least as large as the clipped height, but not above kScreenRows, frees every row of
  // the rectangle.
  if (n == 0 || n > platform::kScreenRows || n < -platform::kScreenRows) n = 1;
  const int first_row = std::max(row, 1);
  const int last_row = std::min(row + rows - 1, w.rows);
  const int first_column = std::max(column, 1);
  const int last_column = std::min(column + columns - 1, w.columns);
  if (first_row > last_row || first_column > last_column) return;
  const int height = last_row - first_row + 1;
  const int shift = std::abs(n);
  // Rows taken from `from`, top to bottom when moving up, else bottom to top.
  for (int k = 0; k < height; ++k) {
    // Moving up fills the top row first and moving down fills the bottom row first, so each source
    // row is read before it is overwritten. For example, rows 1-4 with n = -1 take 4 from 3, 3
    // from 2, 2 from 1, and row 1 is freed.
    const int r = n > 0 ? first_row + k : last_row - k;
    const int from = n > 0 ? r + shift : r - shift;
    const bool freed = from < first_row || from > last_row;
    for (int c = first_column; c <= last_column; ++c) {
      const int sr = w.row + r - 1;
      const int sc = w.column + c - 1;
      if (freed) {
        // While the override is off, a freed cell keeps the attribute it already has.
        const uint8_t colour = s.override_on ? s.override_colour : cell_at(sr, sc).attribute;
        put_cell(sr, sc, ' ', colour);
      } else {
        const platform::Cell cell = cell_at(w.row + from - 1, sc);
        put_cell(sr, sc, cell.character, cell.attribute);
      }
    }
  }
  present();
}

std::string CENTRE_TEXT(std::string_view text, int width) {
  width = std::clamp(width, 0, kMaxText);
  text = text.substr(0, kMaxText);
  size_t first = text.find_first_not_of(' ');
  // An empty or all-blank text gives `width` blanks.
  if (first == std::string_view::npos) return std::string(width, ' ');
  size_t last = text.find_last_not_of(' ');
  std::string_view core = text.substr(first, last - first + 1);
  int length = static_cast<int>(core.size());
  if (length >= width) return std::string(core.substr(0, width));
  // The odd blank goes to the right: width 80 and length 37 give (43 + 1) / 2 = 22 blanks before
  // the text, and resize adds 21 after it.
  std::string out((width - length + 1) / 2, ' ');
  out += core;
  out.resize(width, ' ');
  return out;
}

void HIDE_CURSOR() { hide_cursor(); }

void BEEP(int frequency, int hundredths) {
  // Hundredths are converted to milliseconds and divided by 55. The default 16 gives 160 / 55 = 2
  // ticks (110 ms); 5 gives 0 ticks. A negative duration counts as 0.
  int ticks = std::max(hundredths, 0) * 10 / kTickMs;
  // Without a speaker service the call does nothing.
  if (auto* speaker = platform::services().speaker) speaker->beep(frequency, ticks * kTickMs);
}

}  // namespace screen
