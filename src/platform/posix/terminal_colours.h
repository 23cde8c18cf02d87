#pragma once
// PC text colours on a terminal. The sixteen PC colours are in a different
// order from the ANSI ones (PC blue 1 is ANSI 4, PC brown 6 is ANSI 3).
// On a 256-colour terminal the fixed VGA palette is used by default, or the
// terminal theme's own sixteen colours as a setting; a 16-colour terminal
// uses its sixteen; on an 8-colour terminal a bright foreground is shown
// bold and only 64 colour pairs exist.

#include <cstdint>

namespace platform {

enum class Palette { kVga, kAnsi };

enum class ColourDepth { kNone, k8, k16, k256 };

// The ANSI colour (0-15) of a PC colour (0-15).
int pc_to_ansi(int pc);

// The terminal colour of a PC colour (0-15) at a depth. At k8 the bright
// half maps to its dark form (the caller adds bold).
int terminal_colour(int pc, ColourDepth depth, Palette palette);

// The colour pair number of an attribute at k16 and k256: 1-128.
int colour_pair(uint8_t attribute, ColourDepth depth);

// How a cell shows on an eight-colour terminal: ANSI colours 0-7 and
// whether the foreground is bold (bright). Chosen so that every colour the
// screens use stays readable there (brown, shown as olive yellow, becomes
// red as a background), and the shading characters are never bold.
struct EightColours {
  int foreground;
  int background;
  bool bold;
};
EightColours eight_colours(uint8_t attribute, uint8_t character);

// The contrast ratio (1 to 21, by relative luminance) of two ANSI colours
// 0-15 as xterm shows them by default; the judge of readability on eight
// colours. Below kMinimumContrast a text is hard to make out.
double xterm_contrast(int foreground, int background);
inline constexpr double kMinimumContrast = 2.0;

// The colour pair of two ANSI colours 0-7 on an eight-colour terminal:
// background * 8 + foreground, with light gray on black (the terminal's
// default pair 0) and black on black exchanging places.
int eight_colour_pair(int foreground, int background);

}  // namespace platform
