#pragma once
// The framed pop-up windows of the runtime messages ("Program Halt",
// "Program Stop", the critical-error prompt). They are drawn straight into
// the screen cells, outside the screen stack and the colour override, over
// whatever the screen in use shows, and the cells they cover are put back
// when they close.
//
// A window is white on red with a double-line frame. Its shadow is one
// column to the right (from the window's second row to the row below it)
// and one row below (from the window's second column on), drawn dark grey
// on black over the characters already there. A screen::SavedArea of its
// covered_area() keeps what a window covers until it closes.

#include <cstdint>
#include <string_view>

#include "screen/box.h"

namespace sys {

inline constexpr uint8_t kWindowColour = 0x4F;  // white on red
inline constexpr uint8_t kShadowColour = 0x08;  // dark grey on black
inline constexpr uint8_t kBlink = 0x80;
inline constexpr screen::ShadowShape kShadow = screen::kNarrowShadow;

// The cells a window (1-based screen position and size) covers, its shadow included.
constexpr screen::Box covered_area(const screen::Box& window) { return screen::with_shadow(window, kShadow); }

// Clears the window to blanks in the window colour, frames it with a
// double line and draws the shadow outside it.
void draw_framed_window(const screen::Box& window);

// Writes code page 437 text at a 1-based screen position.
void write_text(int row, int column, std::string_view text, uint8_t colour = kWindowColour);

// The text centred on an inner row of a window (between its frame lines).
void write_centred(int row, int window_column, int window_columns, std::string_view text);

// Presents the screen and waits for a key, read directly from the keyboard.
int read_key_directly();

}  // namespace sys
