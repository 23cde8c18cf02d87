#pragma once
// The text screen as cells: 25 rows of 80 cells, each a code page 437
// character and a text attribute byte (bits 0-3 foreground, bits 4-6
// background, bit 7 blink). Rows and columns here are 0-based; the screen
// layer above speaks 1-based positions.

#include <array>
#include <cstdint>

namespace platform {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using CellGrid = std::array<Cell, kScreenRows * kScreenColumns>;

constexpr int cell_index(int row, int column) { return row * kScreenColumns + column; }

}  // namespace platform
