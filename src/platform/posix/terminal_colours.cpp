#include "platform/posix/terminal_colours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text colours as entries of the 256-colour palette: the 6x6x6 cube
// level nearest 0xAA is 175 and nearest 0x55 is 95; dark gray is on the
// gray ramp.
constexpr std::array<int, 16> kVga256 = {16,  19, 34, 37, 124, 127, 130, 145,
                                         240, 63, 83, 87, 203, 207, 227, 231};

// The eight-colour background of each PC background: brown, which such
// terminals show as olive yellow (the colour of yellow text), becomes red.
constexpr std::array<int, 8> kEightColourBackground = {0, 4, 2, 6, 1, 5, 1, 7};

// xterm's default sixteen colours: the common rendering of an eight-colour
// terminal's palette, with bold text in the bright half.
constexpr std::array<unsigned, 16> kXtermRgb = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                                0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

double relative_luminance(unsigned rgb) {
  auto channel = [](unsigned v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
         0.0722 * channel(rgb & 0xFF);
}

bool is_shade(uint8_t character) { return character >= 0xB0 && character <= 0xB2; }

}  // namespace

double xterm_contrast(int foreground, int background) {
  const double f = relative_luminance(kXtermRgb[foreground & 15]);
  const double b = relative_luminance(kXtermRgb[background & 15]);
  return (std::max(f, b) + 0.05) / (std::min(f, b) + 0.05);
}

int pc_to_ansi(int pc) { return kPcToAnsi[pc & 7] + (pc & 8); }

int terminal_colour(int pc, ColourDepth depth, Palette palette) {
  pc &= 15;
  switch (depth) {
    case ColourDepth::k256:
      return palette == Palette::kVga ? kVga256[pc] : pc_to_ansi(pc);
    case ColourDepth::k16:
      return pc_to_ansi(pc);
    default:
      return kPcToAnsi[pc & 7];
  }
}

int colour_pair(uint8_t attribute, ColourDepth) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  return 1 + bg * 16 + fg;
}

EightColours eight_colours(uint8_t attribute, uint8_t character) {
  const int fg = attribute & 0x0F;
  EightColours c{kPcToAnsi[fg & 7], kEightColourBackground[(attribute >> 4) & 7], (fg & 8) != 0};
  if (c.bold && is_shade(character)) {
    // Bold changes the shading glyphs in some fonts (xterm's draws a bold
    // shade solid): these are drawn plain, in the dark form of the colour,
    // dark gray as light gray (its dark form is black). A dark form that
    // would blend into the background gives way to black or white.
    c.bold = false;
    if (fg == 8) c.foreground = 7;
    if (xterm_contrast(c.foreground, c.background) < kMinimumContrast)
      c.foreground = xterm_contrast(0, c.background) > xterm_contrast(7, c.background) ? 0 : 7;
  }
  return c;
}

int eight_colour_pair(int foreground, int background) {
  int pair = background * 8 + foreground;
  if (pair == 7) return 0;
  if (pair == 0) return 7;
  return pair;
}

}  // namespace platform
