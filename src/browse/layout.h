#pragma once
// Building blocks of the table and form windows: the list their items are
// filled into at compile time, and the double-line box with its separators
// and drop shadow, and the key legend, that every table and form window
// draws (made of the screen layer's frame items, screen/frame_items.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/frame_items.h"
#include "screen/screen_def.h"

namespace browse {

// Window flags of every table and form: a pop-up that leaves what lies
// under it and draws its own box over it, in the box colour (the window's
// own colour, so that blanking list rows keeps the box colour).
inline constexpr uint16_t kBoxWindow = screen::kClearedWindow | screen::kWindowKeep;

// Items of one screen, appended in drawing order.
using ItemList = screen::ItemList<128>;

// Runs of the line characters and of blanks, to cut lines of any width from.
namespace line {
inline constexpr std::string_view kDouble = screen::def::run(0xCD, 80);
inline constexpr std::string_view kBlanks = screen::def::run(' ', 80);
}  // namespace line

// A double-line box of rows x columns at the window's top-left corner,
// its inside blanked in the colour, with double-line separators (joining
// the sides) at the rows listed in `doubles` and single-line ones at the
// rows in `singles` (0 entries are skipped).
constexpr void box(ItemList& l, int rows, int columns, int colour, std::span<const int> doubles,
                   std::span<const int> singles) {
  const screen::Box b{1, 1, rows, columns};
  l.add(screen::def::colour_area(b.row, b.column, b.rows, b.columns, colour));
  screen::def::frame<screen::kDoubleFrame>(l, b, colour);
  for (int r : doubles)
    if (r > 0) screen::def::divider<screen::kDoubleDivider>(l, b, r, colour);
  for (int r : singles)
    if (r > 0) screen::def::divider<screen::kSingleDivider>(l, b, r, colour);
}

// The drop shadow of a window of rows x columns, its box filling all but
// its last row and last two columns: those two columns from the second row
// down and the last row from the second column on, in the shadow colour
// over the characters already there.
constexpr void shadow(ItemList& l, int rows, int columns, int colour) {
  screen::def::shadow(l, screen::Box{1, 1, rows - 1, columns - 2}, screen::kWideShadow, colour);
}

// A key legend: the text in the box colour, the key names between "<" and
// ">" in the key colour (the arrows of "<\x18 \x19>" are two names with a
// blank of the box colour between them).
// The colours of the product form; the windows that open over the
// inventory tables (reorder level, history) wear them too.
namespace product_form_colours {
inline constexpr uint8_t kBox = 0x0A;
inline constexpr uint8_t kTitle = 0x0D;
inline constexpr uint8_t kLabels = 0x0E;
inline constexpr uint8_t kShadow = 0x04;
}  // namespace product_form_colours

constexpr void legend(ItemList& l, int row, int column, std::string_view text, int colour, int key_colour) {
  const auto in_key_name = [text](size_t i) {
    const size_t open = i == 0 ? std::string_view::npos : text.rfind('<', i - 1);
    if (open == std::string_view::npos || text[i] == ' ') return false;
    const size_t close = text.find('>', open);
    return close != std::string_view::npos && i < close;
  };
  screen::def::coloured_runs(l, row, column, text, colour, key_colour, in_key_name);
}

}  // namespace browse
