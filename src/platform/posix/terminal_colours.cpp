#include "platform/posix/terminal_colours.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text colours as entries of the 256-colour palette: the 6x6x6 cube
// level nearest 0xAA is 175 and nearest 0x55 is 95; dark gray is on the
// gray ramp.
constexpr std::array<int, 16> kVga256 = {16,  19, 34, 37, 124, 127, 130, 145,
                                         240, 63, 83, 87, 203, 207, 227, 231};

}  // namespace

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

int colour_pair(uint8_t attribute, ColourDepth depth) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  if (depth == ColourDepth::k8) {
    // Pair bg*8 + fg, with light gray on black (the terminal's default pair
    // 0) and black on black exchanging places.
    int pair = bg * 8 + (fg & 7);
    if (pair == 7) return 0;
    if (pair == 0) return 7;
    return pair;
  }
  return 1 + bg * 16 + fg;
}

}  // namespace platform
