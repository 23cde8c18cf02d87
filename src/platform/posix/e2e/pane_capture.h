#pragma once
// Reading what the end-to-end tests see: a tmux pane capture
// (capture-pane -e: UTF-8 text with SGR colour sequences) as rows of cells,
// and a golden screen file (25 rows of characters, "--", 25 rows of
// attribute runs "AA:N" meaning N cells of attribute AA in hex).

#include <string>
#include <vector>

namespace e2e {

// One cell of a captured pane.
struct Seen {
  char32_t ch = ' ';
  int fg = -1, bg = -1;  // 256-colour numbers, -1 the default
  bool bold = false, blink = false;
};

// The next UTF-8 character of `text` at `i`; `i` moves past it.
char32_t decode_utf8(const std::string& text, size_t& i);

std::vector<std::vector<Seen>> parse_capture(const std::string& text);

// The whole file; empty when it cannot be read.
std::string read_file(const char* path);

struct GoldenScreen {
  std::vector<std::string> text;             // the rows as UTF-8
  std::vector<std::vector<int>> attributes;  // each row's attributes, cell by cell
};

// False when the file does not hold 25 rows of each. Lines starting with
// '#' before the first row are comments.
bool read_golden(const std::string& contents, GoldenScreen& golden);

}  // namespace e2e
