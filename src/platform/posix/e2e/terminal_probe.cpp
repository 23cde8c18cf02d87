// Test program for the terminal adapter, driven by terminal_in_tmux.sh.
//
//   terminal_probe run LOG      paints the test screen, then logs every key
//                               code read ("key N") and every break seen
//                               ("break") until it reads 'q'
//   terminal_probe check FILE   checks a capture of the pane (tmux
//                               capture-pane -e) against the test screen:
//                               characters and colours; exit code 0 when right

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/cell.h"
#include "platform/cp437.h"
#include "platform/posix/curses_console.h"
#include "platform/posix/e2e/pane_capture.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/terminal_colours.h"

namespace {

using platform::Cell;
using platform::cell_index;
using platform::CellGrid;

constexpr int kColourRow = 4;  // rows 4-11: the 128 attributes, 16 per row, 5 cells apart

// Rows 0-2 are a frame in attribute 1F, with sixteen sample characters on row 1 from column 2.
// Rows 4-11 show every attribute below 80 as two hex digits and a third cell of character DB;
// attribute 2A, for example, sits at row 6, columns 50-52. Row 12 holds one cell with the blink
// bit set.
CellGrid test_screen() {
  CellGrid g;
  g.fill(Cell{' ', 0x07});
  auto put = [&](int r, int c, uint8_t ch, uint8_t a) { g[cell_index(r, c)] = {ch, a}; };
  for (int c = 0; c < 80; ++c) {
    put(0, c, 0xCD, 0x1F);
    put(1, c, ' ', 0x1F);
    put(2, c, 0xCD, 0x1F);
  }
  put(0, 0, 0xC9, 0x1F);
  put(0, 79, 0xBB, 0x1F);
  put(1, 0, 0xBA, 0x1F);
  put(1, 79, 0xBA, 0x1F);
  put(2, 0, 0xC8, 0x1F);
  put(2, 79, 0xBC, 0x1F);
  const uint8_t glyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0x18, 0x19, 0x1A, 0x1B,
                            0x10, 0x11, 0x82, 0xE1, 0x01, 0x7F, 0xC4, 0xB3};
  for (size_t i = 0; i < sizeof glyphs; ++i) put(1, 2 + static_cast<int>(i), glyphs[i], 0x1F);
  static const char hex[] = "0123456789ABCDEF";
  for (int a = 0; a < 128; ++a) {
    int r = kColourRow + a / 16, c = (a % 16) * 5;
    put(r, c, static_cast<uint8_t>(hex[a >> 4]), static_cast<uint8_t>(a));
    put(r, c + 1, static_cast<uint8_t>(hex[a & 15]), static_cast<uint8_t>(a));
    put(r, c + 2, 0xDB, static_cast<uint8_t>(a));
  }
  put(kColourRow + 8, 0, 'B', 0x9E);
  return g;
}

int run(const char* log_path) {
  std::FILE* log = std::fopen(log_path, "w");
  // Exit code 2, as for a wrong command line, when the log cannot be opened.
  if (!log) return 2;
  platform::PosixSignals signals;
  platform::ConsoleOptions options;
  // A Ctrl-C that arrives as a key sequence then raises the same break flag that SIGINT does.
  options.signals = &signals;
  platform::CursesConsole console(options);
  console.show(test_screen());
  console.hide_cursor();
  // Each line is flushed at once so the driving script can follow the log while the program waits.
  // "ready" means the screen has been painted.
  std::fprintf(log, "ready\n");
  std::fflush(log);
  try {
    for (;;) {
      int key = console.read_key();
      // A break is logged on the line before the key read with it.
      if (signals.take_break()) std::fprintf(log, "break\n");
      std::fprintf(log, "key %d\n", key);
      std::fflush(log);
      if (key == 'q') break;
    }
  } catch (const platform::InputClosed&) {
    // End of input or a hang-up ends the log with "closed" instead of after 'q'.
    std::fprintf(log, "closed\n");
  }
  std::fclose(log);
  return 0;
}

int check(const char* path) {
  auto rows = e2e::parse_capture(e2e::read_file(path));
  CellGrid expected = test_screen();
  int faults = 0;
  auto fault = [&](int r, int c, const std::string& what) {
    // Every fault is counted, but only the first 20 are printed, with rows and columns numbered
    // from 1.
    if (++faults <= 20) std::cerr << "row " << r + 1 << " column " << c + 1 << ": " << what << "\n";
  };
  // Characters are compared only on the frame rows. A row or cell missing from the capture counts
  // as a space.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 80; ++c) {
      char32_t want = platform::cp437_to_unicode(expected[cell_index(r, c)].character);
      char32_t got =
          r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size()) ? rows[r][c].ch : U' ';
      if (want != got)
        fault(r, c, "character U+" + std::to_string(got) + " instead of U+" + std::to_string(want));
    }
  }
  for (int a = 0; a < 128; ++a) {
    int r = kColourRow + a / 16, c = (a % 16) * 5;
    // Only the third cell of each sample is checked. It must be U+2588 in the expected colours,
    // with neither blink nor bold.
    if (r >= static_cast<int>(rows.size()) || c + 2 >= static_cast<int>(rows[r].size())) {
      fault(r, c, "cell missing");
      continue;
    }
    const e2e::Seen& s = rows[r][c + 2];
    int fg = platform::terminal_colour(a & 15, platform::ColourDepth::k256, platform::Palette::kVga);
    // The background comes from bits 4-6 alone; attributes below 80 carry no blink bit.
    int bg = platform::terminal_colour(a >> 4 & 7, platform::ColourDepth::k256, platform::Palette::kVga);
    if (s.ch != U'\u2588' || s.fg != fg || s.bg != bg || s.blink || s.bold) {
      char buf[160];
      std::snprintf(buf, sizeof buf,
                    "attribute %02X shown as fg %d bg %d blink %d bold %d (want fg %d bg %d)", a, s.fg, s.bg,
                    s.blink, s.bold, fg, bg);
      fault(r, c + 2, buf);
    }
  }
  const int blink_row = kColourRow + 8;  // one blinking cell, 0x9E: yellow on blue, blinking
  const e2e::Seen* b =
      blink_row < static_cast<int>(rows.size()) && !rows[blink_row].empty() ? &rows[blink_row][0] : nullptr;
  // The blinking cell is held to fixed 256-colour numbers instead of asking terminal_colour.
  if (!b || b->ch != U'B' || !b->blink || b->fg != 227 || b->bg != 19)
    fault(blink_row, 0, "blinking cell wrong");
  std::cout << (faults ? "capture differs" : "capture matches") << "\n";
  // Exit code 1 on any fault, 0 when every check passed.
  return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "run") == 0) return run(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "check") == 0) return check(argv[2]);
  std::cerr << "usage: terminal_probe run LOG | check CAPTURE\n";
  return 2;
}
