#pragma once
// PC text colours on a terminal. The sixteen PC colours are in a different
// order from the ANSI ones (PC blue 1 is ANSI 4, PC brown 6 is ANSI 3).
// On a 256-colour terminal the fixed VGA palette is used by default, or the
// terminal theme's own sixteen colours as a setting; a 16-colour terminal
// uses its sixteen; on an 8-colour terminal a bright foreground is shown
// bold and only 64 colour pairs exist.

#include <cstdint>

namespace platform {

enum class Palette { kVga, kTheme };

enum class ColourDepth { kNone, k8, k16, k256 };

// The ANSI colour (0-15) of a PC colour (0-15).
int pc_to_ansi(int pc);

// The terminal colour of a PC colour (0-15) at a depth. At k8 the bright
// half maps to its dark form (the caller adds bold).
int terminal_colour(int pc, ColourDepth depth, Palette palette);

// The colour pair number of an attribute: 1-128 at k16 and k256; at k8,
// 0-63 with pair 0 being light gray on black.
int colour_pair(uint8_t attribute, ColourDepth depth);

}  // namespace platform
