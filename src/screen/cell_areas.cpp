/*
 * Copies rectangles of cells and puts them back, and draws boxes and shadows. It builds item lists
 * with the frame helpers and writes them straight into the cells. SavedCells stores cells row by
 * row and put_back walks them in the same order. SavedArea adds the cursor and restores both when
 * it is destroyed.
 */
#include "screen/cell_areas.h"

#include <string>

#include "screen/frame_items.h"
#include "screen/screen_stack.h"
#include "screen/screen_state.h"

namespace screen {
namespace {

constexpr Box kWholeScreen{1, 1, platform::kScreenRows, platform::kScreenColumns};

// Colour areas and texts of an item list written straight into the cells,
// at whole-screen positions in their own colours.
template <size_t N>
void write_items(const ItemList<N>& l) {
  // Only colour areas and text items are written; other item kinds are skipped.
  for (const Item& it : l.span()) {
    if (it.kind == ItemKind::kColourArea) {
      for (int r = it.row; r < it.row + it.rows; ++r)
        for (int c = it.column; c < it.column + it.columns; ++c)
          put_cell(r, c, (it.flags & kKeepCharacters) ? cell_at(r, c).character : ' ', it.colour);
    } else if (it.kind == ItemKind::kTextItem) {
      const std::string cells = decoded_text(it);
      for (size_t i = 0; i < cells.size(); ++i) {
        const auto ch = static_cast<uint8_t>(cells[i]);
        // With kTransparentNul, NUL bytes leave their cells unchanged.
        if (ch != 0 || !(it.flags & kTransparentNul))
          put_cell(it.row, it.column + static_cast<int>(i), ch, it.colour);
      }
    }
  }
}

}  // namespace

SavedCells::SavedCells(const Box& area) : area_(area) {
  cells_.reserve(static_cast<size_t>(area.rows) * static_cast<size_t>(area.columns));
  // Cells off the screen are stored too, so that index i in put_back stays matched to its row and
  // column.
  for (int r = area.row; r <= area.bottom(); ++r)
    for (int c = area.column; c <= area.right(); ++c) cells_.push_back(cell_at(r, c));
}

void SavedCells::put_back() const {
  ScreenState& s = screen_state();
  size_t i = 0;
  for (int r = area_.row; r <= area_.bottom(); ++r) {
    for (int c = area_.column; c <= area_.right(); ++c, ++i) {
      // A skipped cell still advances i in the loop header.
      if (!kWholeScreen.contains(r, c)) continue;
      platform::Cell& target = s.cells[platform::cell_index(r - 1, c - 1)];
      // Only cells that differ set the changed flag.
      if (target == cells_[i]) continue;
      target = cells_[i];
      s.changed = true;
    }
  }
}

SavedArea::SavedArea(const Box& area) : cells_(area) {
  const ScreenState& s = screen_state();
  cursor_visible_ = s.cursor_visible;
  cursor_row_ = s.cursor_row;
  cursor_column_ = s.cursor_column;
  cursor_shape_ = s.cursor_shape;
}

SavedArea::~SavedArea() {
  // Cells first, then the cursor, then present, so the restored area reaches the terminal.
  cells_.put_back();
  if (cursor_visible_) {
    place_cursor(cursor_row_, cursor_column_, cursor_shape_);
  } else {
    hide_cursor();
  }
  present();
}

void draw_box(const Box& box, const FrameStyle& style, uint8_t colour) {
  ItemList<platform::kScreenRows + 1> l;
  l.add(def::colour_area(box.row, box.column, box.rows, box.columns, colour));
  // Any style other than the single frame draws the double one.
  if (style == kSingleFrame) {
    def::frame<kSingleFrame>(l, box, colour);
  } else {
    def::frame<kDoubleFrame>(l, box, colour);
  }
  write_items(l);
}

void draw_shadow(const Box& box, ShadowShape shape, uint8_t colour) {
  ItemList<2> l;
  def::shadow(l, box, shape, colour);
  write_items(l);
}

}  // namespace screen
