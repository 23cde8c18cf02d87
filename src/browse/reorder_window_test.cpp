// F8 on the tables of products: the reorder level window over the table,
// which shows the product under the bar and saves the level typed into
// REORDER.LVL; the table's page and bar stay as they were.

#include "browse/reorder_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "browse/browse_test_world.h"
#include "browse/procedures.h"
#include "storage/reorder_levels.h"

namespace browse {
namespace {

namespace k = screen::keys;
using namespace storage;

class ReorderWindowTest : public testing_world::BrowseWorld {
 protected:
  ReorderWindowTest() {
    for (int n : {10, 20, 30})
      add(INVENTRY, [n](Record& r) {
        r.set_decimal(INV_PRODUCT_NO, n);
        r.set_string(INV_PROD_DESC1, "ITEM " + std::to_string(n));
        r.set_decimal(INV_QUANTITY, n / 10);
      });
  }
  std::optional<int32_t> level_of(int32_t product) {
    ReorderLevels levels;
    EXPECT_EQ(read_reorder_levels(files, levels), "");
    return levels.level_of(product);
  }
  // Window rows on the screen: the window stands at row 7, column 18.
  static std::string window_row(const platform::CellGrid& g, int row) {
    return trimmed(text_at(g, 6 + row, 19, 42));
  }
};

TEST_F(ReorderWindowTest, F8ShowsTheProductAndSavesTheLevelTyped) {
  // Down to product 20, F8, a level, Enter; F8 again shows it and Esc leaves
  // it; F8, 0, Enter removes it.
  EXPECT_EQ(run(INV_PROD_NO, {k::kDown, kReorderKey, '2', '5', k::kEnter, kReorderKey, k::kEsc, k::kDown}),
            End::kScriptEnded);
  ASSERT_EQ(screens.size(), 9u);
  const platform::CellGrid& window = screens[2];
  EXPECT_EQ(window_row(window, 2), "REORDER LEVEL");
  EXPECT_EQ(window_row(window, 4), "PRODUCT NUMBER         20");
  EXPECT_EQ(window_row(window, 5), "ITEM 20");
  EXPECT_EQ(window_row(window, 6), "QUANTITY ON HAND         2");
  EXPECT_EQ(window_row(window, 7), "REORDER LEVEL     [      0]");
  EXPECT_EQ(level_of(20), 25);
  EXPECT_EQ(window_row(screens[6], 7), "REORDER LEVEL     [     25]");
  // The table is back as it was, and Down moves on from product 20.
  EXPECT_EQ(screens[5], screens[1]);
  EXPECT_EQ(attribute_at(last, 14, 6), 0x71);  // the bar on product 30
  EXPECT_EQ(level_of(10), std::nullopt);

  EXPECT_EQ(run(INV_PROD_DES, {k::kDown, kReorderKey, '0', k::kEnter}), End::kScriptEnded);
  EXPECT_EQ(level_of(20), std::nullopt);
  EXPECT_EQ(beeps(), 0);
}

// F8 is a key of the product tables only; elsewhere the list beeps at it.
TEST_F(ReorderWindowTest, OtherTablesBeepAtF8) {
  add_text(LOC_LOCATION, "SHELF");
  EXPECT_EQ(run(LOC_DISPLAY, {kReorderKey}), End::kScriptEnded);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(last, screens[0]);
}

// A damaged levels file is told on the window's message line; it is never
// written over.
TEST_F(ReorderWindowTest, ADamagedLevelsFileIsToldAndKept) {
  files.bytes(files.full_path("REORDER.LVL")) = {'X'};
  EXPECT_EQ(run(INV_PROD_NO, {kReorderKey, '5', k::kEnter}), End::kScriptEnded);
  EXPECT_EQ(window_row(screens[1], 8).substr(0, 20), "REORDER.LVL: damaged");
  EXPECT_EQ(window_row(last, 8).substr(0, 31), "NOT SAVED: REORDER.LVL: damaged");
  EXPECT_EQ(files.bytes(files.full_path("REORDER.LVL")), std::vector<uint8_t>{'X'});
  EXPECT_EQ(beeps(), 2);
}

}  // namespace
}  // namespace browse
