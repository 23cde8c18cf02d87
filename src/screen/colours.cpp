#include "screen/colours.h"

#include <array>

namespace screen {
namespace {

// Index: foreground 0-15, plus 16 with blink. Value: foreground 0-15, plus 16
// for blink.
constexpr std::array<uint8_t, 32> kTranslation = [] {
  std::array<uint8_t, 32> t{};
  for (int i = 0; i < 32; ++i) t[i] = static_cast<uint8_t>(i);
  return t;
}();

}  // namespace

uint8_t translate_colour(uint8_t a) {
  uint8_t fg = kTranslation[(a & 0x0F) | ((a & kBlinkBit) ? 0x10 : 0)];
  uint8_t bg = kTranslation[(a >> 4) & 0x07] & 0x07;
  return static_cast<uint8_t>((fg & 0x0F) | ((fg & 0x10) ? kBlinkBit : 0) | (bg << 4));
}

}  // namespace screen
