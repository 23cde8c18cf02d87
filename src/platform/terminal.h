#pragma once
// The text display: shows a grid of cells, places and shapes the cursor.
// The screen layer owns the grid and hands it over whole; an adapter sends
// only the cells that differ from what it showed before.

#include "platform/cell.h"

namespace platform {

enum class CursorShape { kUnderline, kBlock };

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the display show these cells.
  virtual void show(const CellGrid& cells) = 0;
  // Shows the cursor at a 0-based cell in the given shape.
  virtual void set_cursor(int row, int column, CursorShape shape) = 0;
  virtual void hide_cursor() = 0;
};

}  // namespace platform
