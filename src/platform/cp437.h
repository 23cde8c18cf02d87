#pragma once
// Code page 437 and Unicode. 0x01-0x1F and 0x7F are the IBM display glyphs
// (0x18 and 0x19 are the up and down arrows), not control codes; 0x00 shows
// as a blank and 0xFF as a no-break space.

#include <cstdint>
#include <string>

namespace platform {

// The Unicode character shown for a code page 437 byte.
char32_t cp437_to_unicode(uint8_t c);

// The code page 437 byte showing a Unicode character, or -1 when there is
// none. ASCII 0x20-0x7E maps to itself.
int unicode_to_cp437(char32_t u);

// Appends the UTF-8 encoding of a character.
void append_utf8(std::string& out, char32_t u);

// Code page 437 bytes as UTF-8 text.
std::string cp437_to_utf8(const std::string& cp437);

}  // namespace platform
