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
//     frame<screen::kDoubleFrame>(l, kFrame, 0x1F);
//     divider<screen::kDoubleDivider>(l, kFrame, 3, 0x1F);
//     marked_text(l, 5, 3, "Press [<ESC>] to leave", 0x1F, 0x1E);
//     return l;
//   }
//   constexpr auto kItems = screen::exact_items<build_items>();
//
// A frame takes one run-length coded text a row: a line with its ends, or
// on the rows between them its two sides with the cells between left alone.
// A marked text writes each of its cells once, in its own colour.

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

// Runs of the characters that lines and fills are made of, to cut texts of
// any width from.
template <uint8_t C>
inline constexpr auto kRun = [] {
  std::array<char, kMaxRun> run{};
  run.fill(static_cast<char>(C));
  return run;
}();

// A text of n copies of a line or fill character (n up to 80).
constexpr std::string_view run(uint8_t c, int n) {
  if (n < 0 || n > kMaxRun) throw "a run is at most 80 characters";
  const auto cut = [n](const std::array<char, kMaxRun>& r) { return std::string_view(r.data(), n); };
  switch (c) {
    case 0xCD:
      return cut(kRun<0xCD>);
    case ' ':
      return cut(kRun<' '>);
  }
  throw "no run of this character";
}

// Run-length coded rows (screen/screen_def.h) of every width from 2 to 80
// cells: the left end, width - 2 copies of the fill character, the right end.
template <uint8_t Left, uint8_t Fill, uint8_t Right>
inline constexpr auto kCodedRows = [] {
  std::array<std::array<char, 5>, kMaxRun + 1> rows{};
  for (int n = 2; n <= kMaxRun; ++n)
    rows[n] = {static_cast<char>(Left), '\xFF', static_cast<char>(Fill), static_cast<char>(n - 2),
               static_cast<char>(Right)};
  return rows;
}();

// A text item of one coded row of `columns` cells from (row, column); NUL
// fill cells are left as they are.
template <uint8_t Left, uint8_t Fill, uint8_t Right>
constexpr Item coded_row(int row, int column, int columns, int colour) {
  if (columns < 2 || columns > kMaxRun) throw "a coded row is 2 to 80 cells wide";
  const auto& coded = kCodedRows<Left, Fill, Right>[static_cast<size_t>(columns)];
  return text(row, column, std::string_view(coded.data(), coded.size()), colour,
              kRunLength | kTransparentNul);
}

// The frame along the edge of a box: its top and bottom lines with their
// corners, and its sides on the rows between. The inside is left alone.
template <FrameStyle S, size_t N>
constexpr void frame(ItemList<N>& l, const Box& b, int colour) {
  l.add(coded_row<S.top_left, S.horizontal, S.top_right>(b.row, b.column, b.columns, colour));
  for (int r = b.row + 1; r < b.bottom(); ++r)
    l.add(coded_row<S.vertical, 0, S.vertical>(r, b.column, b.columns, colour));
  l.add(coded_row<S.bottom_left, S.horizontal, S.bottom_right>(b.bottom(), b.column, b.columns, colour));
}

// A divider across a framed box at one of its rows, drawn over the sides.
template <DividerStyle S, size_t N>
constexpr void divider(ItemList<N>& l, const Box& b, int row, int colour) {
  l.add(coded_row<S.left, S.line, S.right>(row, b.column, b.columns, colour));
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
