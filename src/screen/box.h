#pragma once
// The geometry of a framed box and its drop shadow, and the code page 437
// characters of its frame lines. Screen definitions draw boxes with the
// items of screen/frame_items.h; windows drawn outside the screen stack draw
// them cell by cell with screen/cell_areas.h. Both take the shapes from here.

#include <array>
#include <cstdint>

namespace screen {

// A rectangle of cells: its top-left corner (1-based; window-relative in a
// screen definition, whole-screen when drawn directly) and its size.
struct Box {
  int row = 1;
  int column = 1;
  int rows = 0;
  int columns = 0;

  constexpr int bottom() const { return row + rows - 1; }
  constexpr int right() const { return column + columns - 1; }
  constexpr bool contains(int r, int c) const {
    return r >= row && r <= bottom() && c >= column && c <= right();
  }
};

// The characters of a frame: its corners and its horizontal and vertical lines.
struct FrameStyle {
  uint8_t top_left, top_right, bottom_left, bottom_right;
  uint8_t horizontal, vertical;
  constexpr bool operator==(const FrameStyle&) const = default;
};
inline constexpr FrameStyle kDoubleFrame{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};  // ╔ ╗ ╚ ╝ ═ ║
inline constexpr FrameStyle kSingleFrame{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};  // ┌ ┐ └ ┘ ─ │

// A divider: a horizontal line across a frame, its ends joining the sides.
struct DividerStyle {
  uint8_t left, line, right;
};
inline constexpr DividerStyle kDoubleDivider{0xCC, 0xCD, 0xB9};  // ╠═╣ in a double frame
inline constexpr DividerStyle kSingleDivider{0xC7, 0xC4, 0xB6};  // ╟─╢ in a double frame

// The drop shadow of a box: `width` columns right of it, from its second
// row down to the row below it, and the row below it from `indent`
// columns right of its left edge up to its right edge.
struct ShadowShape {
  int width = 2;
  int indent = 1;
};
// The shadow of the help windows, tables and forms.
inline constexpr ShadowShape kWideShadow{2, 1};
// The shadow of the submenus: the row below starts two columns in.
inline constexpr ShadowShape kOffsetShadow{2, 2};
// The shadow of the runtime message windows: one column, one row.
inline constexpr ShadowShape kNarrowShadow{1, 1};

// The two rectangles of a box's shadow: the part right of it, then the part below it.
constexpr std::array<Box, 2> shadow_areas(const Box& b, ShadowShape s) {
  return {Box{b.row + 1, b.right() + 1, b.rows, s.width},
          Box{b.bottom() + 1, b.column + s.indent, 1, b.columns - s.indent}};
}

// What a box covers together with its shadow.
constexpr Box with_shadow(const Box& b, ShadowShape s) {
  return {b.row, b.column, b.rows + 1, b.columns + s.width};
}

}  // namespace screen
