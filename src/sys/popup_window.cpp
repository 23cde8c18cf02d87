/*
 * Drawing and input helpers shared by the pop-up windows. They put cells directly and read the
 * keyboard, bypassing the screen stack.
 */
#include "sys/popup_window.h"

#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/cell_areas.h"
#include "screen/direct_output.h"
#include "screen/screen_state.h"

namespace sys {
void draw_framed_window(const screen::Box& window) {
  screen::draw_box(window, screen::kDoubleFrame, kWindowColour);
  screen::draw_shadow(window, kShadow, kShadowColour);
}

void write_text(int row, int column, std::string_view text, uint8_t colour) {
  // Each byte is one cell, so the column moves on by one per byte.
  for (size_t i = 0; i < text.size(); ++i)
    screen::put_cell(row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), colour);
}

void write_centred(int row, int window_column, int window_columns, std::string_view text) {
  // The text is centred in the inner width (window_columns - 2), starting one column inside the
  // left frame line.
  write_text(row, window_column + 1, screen::CENTRE_TEXT(text, window_columns - 2));
}

int read_key_directly() {
  // The screen is presented first so the window is visible before the read blocks.
  screen::present();
  platform::Keyboard* keyboard = platform::services().keyboard;
  // With no keyboard there is nothing to wait on, so this throws instead.
  if (!keyboard) throw platform::InputClosed{};
  return keyboard->read_key();
}

}  // namespace sys
