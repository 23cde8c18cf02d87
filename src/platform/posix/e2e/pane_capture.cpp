/*
 * Turns a tmux pane capture into rows of cells and reads golden screen files. parse_capture keeps
 * one pen that apply_sgr updates from each SGR sequence, and stamps that pen on every character
 * decode_utf8 yields. read_golden splits a golden file at "--" and expands its attribute runs cell
 * by cell.
 */
#include "pane_capture.h"

#include <fstream>
#include <sstream>

namespace e2e {
namespace {

void apply_sgr(const std::string& params, Seen& pen) {
  std::vector<int> p;
  std::stringstream ss(params);
  std::string part;
  while (std::getline(ss, part, ';')) p.push_back(part.empty() ? 0 : std::stoi(part));
  // A bare ESC [ m has no fields at all and resets the pen like 0.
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
      // A 256-colour pick takes three fields: "38;5;227" sets fg to 227, then skips the 5 and the
      // 227.
      k += 2;
    }
  }
}

}  // namespace

char32_t decode_utf8(const std::string& t, size_t& i) {
  const auto b = static_cast<unsigned char>(t[i]);
  // The lead byte gives the length and its masked payload bits; each further byte adds six bits.
  // For example, E2 96 88 gives 0x2, then 0x96, then 0x2588.
  const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t u = n == 1 ? b : b & (0xFF >> (n + 1));
  for (size_t k = 1; k < n && i + k < t.size(); ++k) u = (u << 6) | (t[i + k] & 0x3F);
  i += n;
  return u;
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

bool read_golden(const std::string& contents, GoldenScreen& golden) {
  std::istringstream in(contents);
  std::string line;
  std::vector<std::string> runs;
  bool colours = false;
  while (std::getline(in, line)) {
    // Only '#' lines before the first text row are skipped; later ones count as rows.
    if (golden.text.empty() && line.rfind('#', 0) == 0) continue;
    if (line == "--")
      colours = true;
    else
      (colours ? runs : golden.text).push_back(line);
  }
  if (golden.text.size() != 25 || runs.size() != 25) return false;
  // A row "1F:3 07:2" becomes 1F 1F 1F 07 07.
  for (const std::string& row : runs) {
    std::vector<int>& attributes = golden.attributes.emplace_back();
    std::istringstream rs(row);
    std::string run;
    while (rs >> run)
      for (int n = std::stoi(run.substr(run.find(':') + 1)); n > 0; --n)
        attributes.push_back(std::stoi(run.substr(0, run.find(':')), nullptr, 16));
  }
  return true;
}

}  // namespace e2e
