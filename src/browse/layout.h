#pragma once
// Building blocks of the table and form windows: a fixed-capacity list of
// screen items filled at compile time, and the double-line box with its
// separators and drop shadow that every table and form window draws.
//
// Frame lines are cut from long constant runs of the line characters, so a
// box of any width needs no text of its own.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "screen/screen_def.h"

namespace browse {

// Window flags of every table and form: a pop-up that leaves what lies
// under it and draws its own box over it, in the box colour (the window's
// own colour, so that blanking list rows keeps the box colour).
inline constexpr uint16_t kBoxWindow = screen::kClearedWindow | screen::kWindowKeep;

// Items of one screen, appended in drawing order.
struct ItemList {
  static constexpr size_t kCapacity = 128;
  std::array<screen::Item, kCapacity> items{};
  size_t count = 0;

  constexpr void add(const screen::Item& it) {
    if (count >= kCapacity) throw "too many screen items";  // fails the constant evaluation
    items[count++] = it;
  }
  constexpr std::span<const screen::Item> span() const { return {items.data(), count}; }
};

namespace line {
inline constexpr std::string_view kDouble =
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
inline constexpr std::string_view kSingle =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
inline constexpr std::string_view kBlanks =
    "                                                                                ";
}  // namespace line

// One horizontal frame line across `columns` cells from (row, 1): left end,
// fill, right end.
constexpr void frame_line(ItemList& l, int row, int columns, std::string_view left, std::string_view fill,
                          std::string_view right, int colour) {
  l.add(screen::def::text(row, 1, left, colour));
  l.add(screen::def::text(row, 2, fill.substr(0, static_cast<size_t>(columns - 2)), colour));
  l.add(screen::def::text(row, columns, right, colour));
}

// A double-line box of rows x columns at the window's top-left corner,
// its inside blanked in the colour, with double-line separators (joining
// the sides) at the rows listed in `doubles` and single-line ones at the
// rows in `singles` (0 entries are skipped).
constexpr void box(ItemList& l, int rows, int columns, int colour, std::span<const int> doubles,
                   std::span<const int> singles) {
  l.add(screen::def::colour_area(1, 1, rows, columns, colour));
  frame_line(l, 1, columns, "\xC9", line::kDouble, "\xBB", colour);
  for (int r = 2; r < rows; ++r) {
    l.add(screen::def::text(r, 1, "\xBA", colour));
    l.add(screen::def::text(r, columns, "\xBA", colour));
  }
  for (int r : doubles)
    if (r > 0) frame_line(l, r, columns, "\xCC", line::kDouble, "\xB9", colour);
  for (int r : singles)
    if (r > 0) frame_line(l, r, columns, "\xC7", line::kSingle, "\xB6", colour);
  frame_line(l, rows, columns, "\xC8", line::kDouble, "\xBC", colour);
}

// The drop shadow of a window of rows x columns: its last two columns from
// the second row down and its last row from the second column on, in the
// shadow colour over the characters already there.
constexpr void shadow(ItemList& l, int rows, int columns, int colour) {
  l.add(screen::def::colour_area(2, columns - 1, rows - 1, 2, colour, screen::kKeepCharacters));
  l.add(screen::def::colour_area(rows, 2, 1, columns - 1, colour, screen::kKeepCharacters));
}

// A key legend: the text in the box colour, and every key name between
// "<" and ">" once more in the key colour (equal colours give one plain text).
constexpr void legend(ItemList& l, int row, int column, std::string_view text, int colour, int key_colour) {
  l.add(screen::def::text(row, column, text, colour));
  if (key_colour == colour) return;
  for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    // The arrows of "<\x18 \x19>" are two names with the window's blank between them.
    const size_t gap = name.find(' ');
    const int at = column + static_cast<int>(open) + 1;
    if (gap == std::string_view::npos) {
      l.add(screen::def::text(row, at, name, key_colour));
    } else {
      l.add(screen::def::text(row, at, name.substr(0, gap), key_colour));
      l.add(screen::def::text(row, at + static_cast<int>(gap) + 1, name.substr(gap + 1), key_colour));
    }
  }
}

}  // namespace browse
