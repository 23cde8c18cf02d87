// F6 on every table: the history window of the record under the bar, its
// lines newest first, moved by the window's keys; Esc puts the table back.

#include "browse/history_window.h"

#include <gtest/gtest.h>

#include <string>

#include "browse/browse_test_world.h"
#include "browse/procedures.h"
#include "storage/bulk_add.h"
#include "storage/history.h"

namespace browse {
namespace {

namespace k = screen::keys;
using namespace storage;

// The time of the next change; the test world's clock keeps UTC.
int64_t change_time = 0;
int64_t history_now() { return change_time; }

class HistoryWindowTest : public testing_world::BrowseWorld {
 protected:
  HistoryWindowTest() {
    change_time = 1709647620;  // 2024-03-05 14:07 UTC
    set_history_clock(history_now);
    set_history_user("clerk");
    for (int n : {10, 20})
      add(INVENTRY, [n](Record& r) {
        r.set_decimal(INV_PRODUCT_NO, n);
        r.set_string(INV_PROD_DESC1, "ITEM " + std::to_string(n));
      });
    // Product 10's quantity goes 0 -> 1 -> ... -> 12, a minute apart, the
    // fifth change with a reason in UTF-8.
    for (int q = 1; q <= 12; ++q) {
      change_time += 60;
      EXPECT_EQ(GET(INVENTRY, 1), 0);
      buffer(INVENTRY).set_decimal(INV_QUANTITY, q);
      set_history_reason(q == 5 ? "delivery \xC2\xBD pallet" : "");
      EXPECT_EQ(PUT(INVENTRY), 0);
    }
    set_history_reason("");
    set_history_enabled(false);
    add(INVENTRY, [](Record& r) { r.set_decimal(INV_PRODUCT_NO, 30); });
    set_history_enabled(true);
  }
  ~HistoryWindowTest() override { set_history_clock(nullptr); }

  // The window's inside, rows 2 to 16 of its box, as the operator reads
  // them: the window stands at screen row 5, column 3.
  static std::vector<std::string> inside(const platform::CellGrid& g) {
    std::vector<std::string> rows;
    for (int row = 2; row <= 16; ++row) rows.push_back(text_at(g, 4 + row, 4, 72));
    return rows;
  }
  static std::string line(const std::string& text) { return text + std::string(72 - text.size(), ' '); }
};

TEST_F(HistoryWindowTest, F6ShowsTheChangesNewestFirstAndScrolls) {
  EXPECT_EQ(run(INV_PROD_NO, {kHistoryKey, k::kDown, k::kPgDn, k::kEnd, k::kPgUp, k::kEsc, k::kDown}),
            End::kScriptEnded);
  ASSERT_EQ(screens.size(), 8u);
  const std::string rule(72, '\xCD');
  const std::vector<std::string> first = {
      line("               CHANGE HISTORY OF PRODUCT_NO 10 (RECORD 1)"),
      rule,
      line(" DATE     TIME  USER         CHANGE"),
      line("  3/05/24 14:19 clerk        QUANTITY 11 -> 12"),
      line("  3/05/24 14:18 clerk        QUANTITY 10 -> 11"),
      line("  3/05/24 14:17 clerk        QUANTITY 9 -> 10"),
      line("  3/05/24 14:16 clerk        QUANTITY 8 -> 9"),
      line("  3/05/24 14:15 clerk        QUANTITY 7 -> 8"),
      line("  3/05/24 14:14 clerk        QUANTITY 6 -> 7"),
      line("  3/05/24 14:13 clerk        QUANTITY 5 -> 6"),
      line("  3/05/24 14:12 clerk        QUANTITY 4 -> 5 (delivery \xAB pallet)"),
      line("  3/05/24 14:11 clerk        QUANTITY 3 -> 4"),
      line("  3/05/24 14:10 clerk        QUANTITY 2 -> 3"),
      rule,
      line("    <\x18 \x19> <PGUP> <PGDN> <HOME> <END> to SCROLL   <ESC> to EXIT"),
  };
  EXPECT_EQ(inside(screens[1]), first);
  // Down: one line on; PgDn: a window on, but no further than the oldest
  // (the ADD) on the last line.
  EXPECT_EQ(inside(screens[2])[3], first[4]);
  EXPECT_EQ(inside(screens[3])[3], line("  3/05/24 14:16 clerk        QUANTITY 8 -> 9"));
  EXPECT_EQ(inside(screens[3])[12],
            line("  3/05/24 14:07 clerk        ADDED PRODUCT_NO 10, PROD_DESC1 ITEM 10"));
  EXPECT_EQ(inside(screens[4]), inside(screens[3]));  // End: already there
  EXPECT_EQ(inside(screens[5]), first);               // PgUp: back to the newest
  // Esc: the table as it was, and Down moves on from product 10.
  EXPECT_EQ(screens[6], screens[0]);
  EXPECT_EQ(attribute_at(last, 13, 6), 0x71);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(HistoryWindowTest, ARecordWithoutHistoryAndEveryTableHaveTheWindow) {
  EXPECT_EQ(run(INV_PROD_NO, {k::kDown, k::kDown, kHistoryKey}), End::kScriptEnded);
  EXPECT_EQ(inside(last)[0], line("               CHANGE HISTORY OF PRODUCT_NO 30 (RECORD 3)"));
  EXPECT_EQ(inside(last)[3], line("                             NO CHANGES RECORDED FOR THIS RECORD"));
  EXPECT_EQ(inside(last)[4], line(""));

  // The table goes on from where it stood: PgDn after the window shows the
  // page after the one shown, here the last (products 30 to 100).
  for (int n = 40; n <= 100; n += 10) add(INVENTRY, [n](Record& r) { r.set_decimal(INV_PRODUCT_NO, n); });
  EXPECT_EQ(run(INV_PROD_NO, {kHistoryKey, k::kEsc, k::kPgDn}), End::kScriptEnded);
  EXPECT_EQ(trimmed(text_at(last, 12, 5, 10)), "30");
  EXPECT_EQ(trimmed(text_at(last, 19, 5, 10)), "100");

  // Categories added by one bulk import share its one entry.
  std::vector<uint8_t> categories;
  for (const char* name : {"BOLTS     ", "NUTS      ", "SCREWS    "})
    categories.insert(categories.end(), name, name + 10);
  ASSERT_EQ(add_in_bulk(CATEGORY, categories.data(), 3), 0);
  EXPECT_EQ(run(CAT_DISPLAY, {k::kDown, kHistoryKey}), End::kScriptEnded);
  EXPECT_EQ(inside(last)[3], line("  3/05/24 14:19 clerk        ADDED BY IMPORT WITH 3 RECORDS"));

  add_text(LOC_LOCATION, "SHELF");
  EXPECT_EQ(run(LOC_DISPLAY, {kHistoryKey}), End::kScriptEnded);
  EXPECT_EQ(inside(last)[3], line("  3/05/24 14:19 clerk        ADDED LOCATION SHELF"));
}

}  // namespace
}  // namespace browse
