#pragma once
// A rectangle of screen cells.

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

}  // namespace screen
