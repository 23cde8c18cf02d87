/*
 * Draws the framed pop-up windows of the runtime messages straight into the screen cells, and
 * reads a key outside the normal input path. draw_framed_window paints the border and blank
 * interior in the window colour, then shades a column to the right and a row below as a shadow.
 * write_text and write_centred then place text inside the frame. read_key_directly presents the
 * screen first, so the window is visible before the program waits.
 */
#include "system/popup_window.h"

#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/direct_output.h"
#include "screen/screen_state.h"

namespace sys {
namespace {

constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD, kVertical = 0xBA;

}  // namespace

// Sizes are inclusive counts: a box at row 3, column 10, 5 rows by 20 columns spans rows 3–7 and
// columns 10–29, and its shadow shades column 30 on rows 4–8 and row 8 on columns 11–29.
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
  // Only the colour changes; each shadowed cell keeps its own character, so what lay beneath stays
  // readable.
  for (int r = row + 1; r <= bottom + 1; ++r)
    screen::put_cell(r, right + 1, screen::cell_at(r, right + 1).character, kShadowColour);
  for (int c = column + 1; c <= right; ++c)
    screen::put_cell(bottom + 1, c, screen::cell_at(bottom + 1, c).character, kShadowColour);
}

void write_text(int row, int column, std::string_view text, uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i)
    screen::put_cell(row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), colour);
}

// Centres inside the frame: the width minus the two border columns, starting one column past the
// left border.
void write_centred(int row, int window_column, int window_columns, std::string_view text) {
  write_text(row, window_column + 1, screen::CENTRE_TEXT(text, window_columns - 2));
}

// Pending cell changes are presented before blocking; with no keyboard installed it throws
// InputClosed instead of waiting.
int read_key_directly() {
  screen::present();
  platform::Keyboard* keyboard = platform::services().keyboard;
  if (!keyboard) throw platform::InputClosed{};
  return keyboard->read_key();
}

}  // namespace sys
