#pragma once
// Direct output: writes to the screen outside any screen definition.
// Positions are 1-based and relative to the current window (the whole
// screen when no screen is open); drawing is clipped to that window.

#include <optional>
#include <string>
#include <string_view>

#include "screen/picture.h"

namespace screen {

// Switches the colour override on: attribute (foreground & 0x0F), plus blink
// when foreground & 0x10, plus background x 16. Foreground 0-31 defaults to
// 7, background 0-7 defaults to 0 (it is taken modulo 8).
void SET_COLOURS(std::optional<int> foreground, std::optional<int> background = std::nullopt);
// Switches the override off: screens use their own colours again.
void SET_COLOURS();

// Fills a rectangle with blanks in the current colour.
void BLANK_AREA(int row, int column, int rows, int columns);
// Fills the whole current window (the whole screen when no screen is open).
void BLANK_AREA();

// Writes code page 437 text unchanged at a position in the current colour;
// what passes the window's right edge is cut off.
void SHOW_TEXT(int row, int column, std::string_view text);
// Writes a value formatted by a picture (numbers and dates through their
// pictures, a text cut or padded to a text picture's width).
void SHOW_TEXT(int row, int column, double value, const Picture& picture);
void SHOW_TEXT(int row, int column, std::string_view text, const Picture& picture);

// Scrolls a rectangle of the window up by n rows (n > 0) or down by -n rows
// (n < 0); n = 0 or a magnitude above 25 counts as 1. The rows that come
// free are filled with blanks and keep their colours, or take the override
// colour while it is on.
void SCROLL_AREA(int row, int column, int rows, int columns, int n);

// The text centred in a string of `width` characters (width taken in
// 0..255): trimmed of leading and trailing blanks, preceded by
// (width - length + 1) div 2 blanks and padded with blanks to the width.
// A text longer than the width is cut to it.
std::string CENTRE_TEXT(std::string_view text, int width);

// Turns the text cursor off.
void HIDE_CURSOR();

// Sounds the speaker at a frequency for a duration in hundredths of a
// second, rounded down to whole 55 ms clock ticks (the default lasts two).
void BEEP(int frequency = 150, int hundredths = 16);

}  // namespace screen
