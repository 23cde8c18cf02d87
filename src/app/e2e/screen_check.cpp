// Compares a tmux pane capture (capture-pane -e: UTF-8 text with SGR colour
// sequences) with a golden screen file (25 rows of characters, "--", 25
// rows of attribute runs): every cell's character, and its colours as the
// terminal shows them with the VGA palette on a 256-colour terminal.
//
//   screen_check CAPTURE GOLDEN    exit code 0 when they agree

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/posix/terminal_colours.h"

namespace {

struct Seen {
  char32_t ch = ' ';
  int fg = -1, bg = -1;  // 256-colour numbers, -1 the default
  bool bold = false, blink = false;
};

char32_t decode_utf8(const std::string& t, size_t& i) {
  const auto b = static_cast<unsigned char>(t[i]);
  const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t u = n == 1 ? b : b & (0xFF >> (n + 1));
  for (size_t k = 1; k < n && i + k < t.size(); ++k) u = (u << 6) | (t[i + k] & 0x3F);
  i += n;
  return u;
}

void apply_sgr(const std::string& params, Seen& pen) {
  std::vector<int> p;
  std::stringstream ss(params);
  std::string part;
  while (std::getline(ss, part, ';')) p.push_back(part.empty() ? 0 : std::stoi(part));
  if (p.empty()) p.push_back(0);
  for (size_t k = 0; k < p.size(); ++k) {
    const int v = p[k];
    if (v == 0)
      pen = Seen{};
    else if (v == 1)
      pen.bold = true;
    else if (v == 5)
      pen.blink = true;
    else if (v == 22)
      pen.bold = false;
    else if (v == 25)
      pen.blink = false;
    else if (v >= 30 && v <= 37)
      pen.fg = v - 30;
    else if (v >= 40 && v <= 47)
      pen.bg = v - 40;
    else if (v >= 90 && v <= 97)
      pen.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107)
      pen.bg = v - 100 + 8;
    else if (v == 39)
      pen.fg = -1;
    else if (v == 49)
      pen.bg = -1;
    else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
      (v == 38 ? pen.fg : pen.bg) = p[k + 2];
      k += 2;
    }
  }
}

std::vector<std::vector<Seen>> parse_capture(const std::string& text) {
  std::vector<std::vector<Seen>> rows(1);
  Seen pen;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      rows.emplace_back();
      ++i;
    } else if (text[i] == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      if (end < text.size() && text[end] == 'm') apply_sgr(text.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      Seen cell = pen;
      cell.ch = decode_utf8(text, i);
      rows.back().push_back(cell);
    }
  }
  return rows;
}

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: screen_check CAPTURE GOLDEN\n";
    return 2;
  }
  const auto rows = parse_capture(read_file(argv[1]));
  std::vector<std::string> text, runs;
  {
    std::istringstream golden(read_file(argv[2]));
    std::string line;
    bool colours = false;
    while (std::getline(golden, line)) {
      if (text.empty() && line.rfind('#', 0) == 0) continue;
      if (line == "--")
        colours = true;
      else
        (colours ? runs : text).push_back(line);
    }
  }
  if (text.size() != 25 || runs.size() != 25) {
    std::cerr << "golden file incomplete\n";
    return 2;
  }
  using platform::ColourDepth;
  using platform::Palette;
  int faults = 0;
  for (int r = 0; r < 25; ++r) {
    std::vector<int> attributes;
    std::istringstream rs(runs[r]);
    std::string run;
    while (rs >> run)
      for (int n = std::stoi(run.substr(run.find(':') + 1)); n > 0; --n)
        attributes.push_back(std::stoi(run.substr(0, run.find(':')), nullptr, 16));
    size_t i = 0;
    for (int c = 0; c < 80; ++c) {
      const char32_t want = i < text[r].size() ? decode_utf8(text[r], i) : U' ';
      const Seen got =
          r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size()) ? rows[r][c] : Seen{};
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
