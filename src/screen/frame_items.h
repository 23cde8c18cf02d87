#pragma once
// Items of screen definitions computed at compile time from their geometry:
// the frame of a box with its dividers, the drop shadow of a box, and a
// text whose marked words stand in another colour. A definition collects
// them in an ItemList and may keep exactly the items it made:
//
//   constexpr screen::ItemList<64> build_items() {
//     using namespace screen::def;
//     screen::ItemList<64> l;
//     constexpr screen::Box kFrame{1, 1, 11, 30};
//     shadow(l, kFrame, screen::kWideShadow, 0x08);
//     frame(l, kFrame, screen::kDoubleFrame, 0x1F);
//     divider(l, kFrame, 3, screen::kDoubleDivider, 0x1F);
//     marked_text(l, 5, 3, "Press [<ESC>] to leave", 0x1F, 0x1E);
//     return l;
//   }
//   constexpr auto kItems = screen::exact_items<build_items>();
//
// Every cell is written once, in its own colour: a frame line is its two
// ends and the line between them, a side of the frame one character a row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/box.h"
#include "screen/screen_def.h"

namespace screen {

// Items of one screen, appended in drawing order, at most N.
template <size_t N>
struct ItemList {
  std::array<Item, N> items{};
  size_t count = 0;

  constexpr void add(const Item& it) {
    if (count >= N) throw "too many screen items";  // fails the constant evaluation
    items[count++] = it;
  }
  constexpr std::span<const Item> span() const { return {items.data(), count}; }
};

// The items that a constexpr function returning an ItemList makes, in an
// array of exactly their number.
template <auto Build>
constexpr auto exact_items() {
  constexpr auto list = Build();
  std::array<Item, list.count> out{};
  for (size_t i = 0; i < list.count; ++i) out[i] = list.items[i];
  return out;
}

namespace def {

inline constexpr int kMaxRun = 80;

// Every character of code page 437, and runs of the characters that lines
// and fills are made of: the texts that items cut their characters from.
inline constexpr auto kCharacters = [] {
  std::array<char, 256> all{};
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>(i);
  return all;
}();
template <uint8_t C>
inline constexpr auto kRun = [] {
  std::array<char, kMaxRun> run{};
  run.fill(static_cast<char>(C));
  return run;
}();

// One character as a text.
constexpr std::string_view glyph(uint8_t c) { return {&kCharacters[c], 1}; }

// A text of n copies of a line or fill character (n up to 80).
constexpr std::string_view run(uint8_t c, int n) {
  if (n < 0 || n > kMaxRun) throw "a run is at most 80 characters";
  const auto cut = [n](const std::array<char, kMaxRun>& r) { return std::string_view(r.data(), n); };
  switch (c) {
    case 0xCD:
      return cut(kRun<0xCD>);
    case 0xC4:
      return cut(kRun<0xC4>);
    case ' ':
      return cut(kRun<' '>);
  }
  throw "no run of this character";
}

// A horizontal line of `columns` cells from (row, column): its left end,
// the line character between, its right end.
template <size_t N>
constexpr void horizontal_line(ItemList<N>& l, int row, int column, int columns, uint8_t left, uint8_t line,
                               uint8_t right, int colour) {
  l.add(text(row, column, glyph(left), colour));
  if (columns > 2) l.add(text(row, column + 1, run(line, columns - 2), colour));
  l.add(text(row, column + columns - 1, glyph(right), colour));
}

// The frame along the edge of a box: its top and bottom lines with their
// corners, and its sides on the rows between. The inside is left alone.
template <size_t N>
constexpr void frame(ItemList<N>& l, const Box& b, const FrameStyle& s, int colour) {
  horizontal_line(l, b.row, b.column, b.columns, s.top_left, s.horizontal, s.top_right, colour);
  for (int r = b.row + 1; r < b.bottom(); ++r) {
    l.add(text(r, b.column, glyph(s.vertical), colour));
    l.add(text(r, b.right(), glyph(s.vertical), colour));
  }
  horizontal_line(l, b.bottom(), b.column, b.columns, s.bottom_left, s.horizontal, s.bottom_right, colour);
}

// A divider across a framed box at one of its rows, drawn over the sides.
template <size_t N>
constexpr void divider(ItemList<N>& l, const Box& b, int row, const DividerStyle& s, int colour) {
  horizontal_line(l, row, b.column, b.columns, s.left, s.line, s.right, colour);
}

// The drop shadow of a box: its cells keep their characters and show them
// in the colour.
template <size_t N>
constexpr void shadow(ItemList<N>& l, const Box& b, ShadowShape s, int colour) {
  for (const Box& a : shadow_areas(b, s))
    l.add(colour_area(a.row, a.column, a.rows, a.columns, colour, kKeepCharacters));
}

// A text from (row, column) whose characters stand in `mark_colour` where
// marked(i) holds for their index i, and in `colour` elsewhere: one text
// item for each run of one colour.
template <size_t N, class Marked>
constexpr void coloured_runs(ItemList<N>& l, int row, int column, std::string_view t, int colour,
                             int mark_colour, Marked marked) {
  const auto colour_at = [&](size_t i) { return marked(i) ? mark_colour : colour; };
  size_t start = 0;
  for (size_t i = 1; i <= t.size(); ++i) {
    if (i < t.size() && colour_at(i) == colour_at(start)) continue;
    l.add(text(row, column + static_cast<int>(start), t.substr(start, i - start), colour_at(start)));
    start = i;
  }
}

// A text from (row, column) in which the words between "[" and "]" are
// marked: they stand in `mark_colour`, the rest in `colour`; the brackets
// take no cell.
template <size_t N>
constexpr void marked_text(ItemList<N>& l, int row, int column, std::string_view t, int colour,
                           int mark_colour) {
  bool marked = false;
  while (!t.empty()) {
    const size_t end = t.find(marked ? ']' : '[');
    if (marked && end == std::string_view::npos) throw "a marked word without its ]";
    const std::string_view part = t.substr(0, end);
    if (!part.empty()) l.add(text(row, column, part, marked ? mark_colour : colour));
    column += static_cast<int>(part.size());
    t.remove_prefix(end == std::string_view::npos ? t.size() : end + 1);
    marked = !marked;
  }
}

}  // namespace def
}  // namespace screen
