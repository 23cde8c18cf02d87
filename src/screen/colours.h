#pragma once
// Text attribute bytes: bits 0-3 foreground (0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light gray, 8-15 their bright forms),
// bits 4-6 background (0-7), bit 7 blink. Written background digit first:
// 0x1F is white on blue.

#include <cstdint>

namespace screen {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kBrightBit = 0x08;

constexpr uint8_t make_attribute(int foreground, int background, bool blink = false) {
  return static_cast<uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) | (blink ? kBlinkBit : 0));
}

// Foreground and background exchanged, blink kept. The background has no
// bright half, so a bright foreground becomes its dark form as background.
constexpr uint8_t swap_colours(uint8_t a) {
  return static_cast<uint8_t>(((a & 0x07) << 4) | ((a >> 4) & 0x07) | (a & kBlinkBit));
}

// The colour translation table every colour passes before it reaches the
// screen: entry (foreground | blink << 4) gives foreground and blink, the
// background goes through entries 0-7. This program's table is the identity.
uint8_t translate_colour(uint8_t a);

}  // namespace screen
