/*
 * Checks that SavedCells restores exactly the on-screen cells of areas inside the screen and
 * across each edge. It also checks that SavedArea puts back the cells and the cursor when an
 * exception leaves its scope.
 */
#include "screen/cell_areas.h"

#include <gtest/gtest.h>

#include "screen/screen_state.h"
#include "screen/screen_test_world.h"

namespace screen {
namespace {

class CellAreasTest : public ::testing::Test, public testing_world::ScreenWorld {};

// Areas inside the screen and running off each edge: what is on the screen
// comes back character and colour, whatever was drawn over it meanwhile.
TEST_F(CellAreasTest, PutBackRestoresTheCellsOnTheScreen) {
  // The areas are: inside the screen; off the bottom right (rows 24 to 27, columns 75 to 84); off
  // the top left (rows -1 to 2, columns -2 to 2); and the whole screen.
  const Box areas[] = {{3, 5, 4, 10}, {24, 75, 4, 10}, {-1, -2, 4, 5}, {1, 1, 25, 80}};
  for (const Box& area : areas) {
    SCOPED_TRACE(testing::Message() << area.row << "," << area.column);
    // Character and colour vary with position, so a cell put back in the wrong place shows up.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) put_cell(r, c, static_cast<uint8_t>('A' + (r + c) % 26), (r * c) & 0x7F);
    const platform::CellGrid before = screen_state().cells;
    const SavedCells saved(area);
    for (int r = area.row; r <= area.bottom(); ++r)
      for (int c = area.column; c <= area.right(); ++c) put_cell(r, c, '#', 0x4F);
    saved.put_back();
    EXPECT_EQ(screen_state().cells, before);
  }
}

TEST_F(CellAreasTest, SavedAreaPutsBackCellsAndCursorWhenAnExceptionEndsTheWindow) {
  put_cell(5, 5, 'x', 0x1F);
  place_cursor(7, 9, platform::CursorShape::kBlock);
  try {
    SavedArea saved({4, 4, 3, 3});
    put_cell(5, 5, '#', 0x4F);
    hide_cursor();
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(cell_at(5, 5), (platform::Cell{'x', 0x1F}));
  EXPECT_TRUE(screen_state().cursor_visible);
  EXPECT_EQ(screen_state().cursor_row, 7);
  EXPECT_EQ(screen_state().cursor_column, 9);
  EXPECT_EQ(screen_state().cursor_shape, platform::CursorShape::kBlock);
  // row_text index 4 is column 5, so the restored cell was presented.
  EXPECT_EQ(row_text(5).substr(4, 1), "x");  // presented
}

}  // namespace
}  // namespace screen
