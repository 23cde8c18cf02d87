// Compares a tmux pane capture (capture-pane -e: UTF-8 text with SGR colour
// sequences) with a golden screen file (25 rows of characters, "--", 25
// rows of attribute runs): every cell's character, and its colours as the
// terminal shows them with the VGA palette on a 256-colour terminal.
//
//   screen_check CAPTURE GOLDEN    exit code 0 when they agree

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix/e2e/pane_capture.h"
#include "platform/posix/terminal_colours.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: screen_check CAPTURE GOLDEN\n";
    return 2;
  }
  const auto rows = e2e::parse_capture(e2e::read_file(argv[1]));
  e2e::GoldenScreen golden;
  if (!e2e::read_golden(e2e::read_file(argv[2]), golden)) {
    std::cerr << "golden file incomplete\n";
    return 2;
  }
  using platform::ColourDepth;
  using platform::Palette;
  int faults = 0;
  for (int r = 0; r < 25; ++r) {
    const std::vector<int>& attributes = golden.attributes[r];
    const std::string& text = golden.text[r];
    size_t i = 0;
    for (int c = 0; c < 80; ++c) {
      const char32_t want = i < text.size() ? e2e::decode_utf8(text, i) : U' ';
      const e2e::Seen got = r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size())
                                ? rows[r][c]
                                : e2e::Seen{};
      const int a = c < static_cast<int>(attributes.size()) ? attributes[c] : 0x07;
      const int fg = platform::terminal_colour(a & 15, ColourDepth::k256, Palette::kVga);
      const int bg = platform::terminal_colour((a >> 4) & 7, ColourDepth::k256, Palette::kVga);
      if (got.ch != want || got.fg != fg || got.bg != bg || got.blink != ((a & 0x80) != 0)) {
        if (++faults <= 20) {
          char buffer[160];
          std::snprintf(buffer, sizeof buffer,
                        "row %d column %d: U+%04X fg %d bg %d, want U+%04X attribute %02X (fg %d bg %d)\n",
                        r + 1, c + 1, static_cast<unsigned>(got.ch), got.fg, got.bg,
                        static_cast<unsigned>(want), a, fg, bg);
          std::cerr << buffer;
        }
      }
    }
  }
  std::cout << (faults ? "capture differs" : "capture matches") << "\n";
  return faults ? 1 : 0;
}
