#pragma once
// Rectangles of screen cells handled as a whole: the copy of the cells a
// window covers, put back when the window goes away (every screen and every
// runtime message window keeps one), and the framed box with its shadow
// that the runtime message windows draw straight into the cells, outside
// the screen stack and the colour override.
//
// Coordinates are 1-based whole-screen positions; cells off the screen are
// left out.

#include <cstdint>
#include <vector>

#include "platform/cell.h"
#include "platform/terminal.h"
#include "screen/box.h"

namespace screen {

// The cells of an area, copied when constructed. put_back() writes them
// back exactly as they were (character and colour: the colour already
// passed the colour translation and does not pass it again). The copy is
// allocated: running out of memory throws std::bad_alloc.
class SavedCells {
 public:
  SavedCells() = default;
  explicit SavedCells(const Box& area);
  void put_back() const;

 private:
  Box area_{};
  std::vector<platform::Cell> cells_;
};

// The cells of an area and the cursor, saved when constructed and put back
// (and presented) when destroyed, also when an exception ends the window:
// what a window drawn outside the screen stack covers.
class SavedArea {
 public:
  explicit SavedArea(const Box& area);
  ~SavedArea();
  SavedArea(const SavedArea&) = delete;
  SavedArea& operator=(const SavedArea&) = delete;

 private:
  SavedCells cells_;
  bool cursor_visible_;
  int cursor_row_, cursor_column_;
  platform::CursorShape cursor_shape_;
};

// Blanks the box in a colour and frames it along its edge (a double or a
// single frame), with the frame items of screen definitions
// (screen/frame_items.h) written straight into the cells.
void draw_box(const Box& box, const FrameStyle& style, uint8_t colour);

// Shows the cells of the box's shadow in a colour, keeping their characters.
void draw_shadow(const Box& box, ShadowShape shape, uint8_t colour);

}  // namespace screen
