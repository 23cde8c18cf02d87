#include "report/prodno_report.h"

#include <gtest/gtest.h>

#include "report/expected_bytes.h"
#include "report/test_world.h"

namespace report {
namespace {

using namespace report::testing;
using namespace report::testing::prodno;

// Product k: one of "ITEM" at $1.00, so its extended price is $1.00.
std::vector<Product> numbered(int count) {
  std::vector<Product> list;
  for (int k = 1; k <= count; ++k) list.push_back({double(k), "ITEM", 1, 1, ""});
  return list;
}
std::string numbered_detail(int k) {
  return detail(right(std::to_string(k), 6), "ITEM", "      1", "      $1.00", "         $1.00");
}

void run(std::vector<Product> list) {
  Products source(std::move(list));
  print_prodno(source);
}

TEST(ProdnoReport, EmptyFilePrintsTitleHeaderTotalsAndPadsThePage) {
  World world;
  Products source({});
  print_prodno(source);
  EXPECT_EQ(world.printer.bytes(), title() + header("  1") + totals("           $0.00") + footer(57));
  EXPECT_EQ(source.sets, 1);
  EXPECT_EQ(world.printer.finishes(), 1);
  EXPECT_EQ(storage::globals().page(), 1);
}

TEST(ProdnoReport, OddValuesPrintThroughTheirPictures) {
  World world;
  Products source({
      {1, "Widget", 3, 19.99, ""},
      {2, "free sample", 0, 2.5, ""},
      {3, "returned goods", -5, 10, ""},
      {4, "rounded price", 7, 1.005, ""},         // stored as 1.01
      {5, "too dear", 1000000, 100, ""},          // 100,000,000.00 overflows and adds nothing
      {6, "dearest that fits", 999999, 100, ""},  // 99,999,900.00
      {1234567, "big number", 1, 0.5, ""},
  });
  print_prodno(source);
  const std::string expected =
      title() + header("  1") + "\r" +
      detail("     1", "Widget", "      3", "     $19.99", "        $59.97") +
      detail("     2", "free sample", "      0", "      $2.50", "         $0.00") +
      detail("     3", "returned goods", "      5", "     $10.00", "        $50.00") +
      detail("     4", "rounded price", "      7", "      $1.01", "         $7.07") +
      detail("     5", "too dear", "1000000", "    $100.00", "**************") +
      detail("     6", "dearest that fits", " 999999", "    $100.00", "$99,999,900.00") +
      detail("******", "big number", "      1", "      $0.50", "         $0.50") + "\r" +
      // 59.97 + 0 - 50 + 7.07 + 0 + 99,999,900 + 0.50
      totals("  $99,999,917.54") + footer(57 - 7);
  EXPECT_EQ(world.printer.bytes(), expected);
}

TEST(ProdnoReport, NegativeExtendedPriceLowersTheTotalThoughItPrintsWithoutSign) {
  World world;
  Products source({{1, "returned", -3, 10, ""}, {2, "kept", 1, 5, ""}});
  print_prodno(source);
  const std::string& out = world.printer.bytes();
  EXPECT_NE(out.find(detail("     1", "returned", "      3", "     $10.00", "        $30.00")),
            std::string::npos);
  // -30 + 5 = -25: the magnitude shows.
  EXPECT_NE(out.find(totals("          $25.00")), std::string::npos);
}

TEST(ProdnoReport, PageBreaksAndTheTotalsMovingToANewPage) {
  struct Case {
    int products;
    std::string tail;  // after the details of page 1 and the group close
  };
  auto details = [](int from, int to) {
    std::string s;
    for (int k = from; k <= to; ++k) s += numbered_detail(k);
    return s;
  };
  const Case cases[] = {
      // 57 detail lines and the 2 lines of totals fill page 1 exactly.
      {57, details(1, 57) + "\r" + totals("          $57.00") + footer(0)},
      // With 58 or 59 lines on the page the totals start page 2.
      {58, details(1, 58) + "\r" + footer(1) + header("  2") + totals("          $58.00") + footer(57)},
      {59, details(1, 59) + "\r" + footer(0) + header("  2") + totals("          $59.00") + footer(57)},
      // The 60th detail line starts page 2.
      {60, details(1, 59) + footer(0) + header("  2") + numbered_detail(60) + "\r" +
               totals("          $60.00") + footer(56)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.products);
    World world;
    run(numbered(c.products));
    EXPECT_EQ(world.printer.bytes(), title() + header("  1") + "\r" + c.tail);
  }
}

TEST(ProdnoReport, TotalValueOverflowsToAsterisksAndStartsAgain) {
  // Each product is 1000 at 99,999.99 = 99,999,990.00.
  struct Case {
    int products;
    std::string_view total;
  };
  const Case cases[] = {
      {100, "$9999,999,000.00"},  // the widest total that fits
      {101, "****************"},  // 10,099,998,990.00
      {102, "  $99,999,990.00"},  // the asterisks read back as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.products);
    World world;
    std::vector<Product> list;
    for (int k = 1; k <= c.products; ++k) list.push_back({double(k), "GOLD", 1000, 99999.99, ""});
    run(list);
    const std::string& out = world.printer.bytes();
    const size_t at = out.rfind("INVENTORY TOTAL VALUE ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at + 22, 16), c.total);
  }
}

TEST(ProdnoReport, SecondRunStartsAgainAtPageOne) {
  World world;
  run(numbered(60));
  const std::string first = world.printer.bytes();
  world.printer.clear();
  run(numbered(60));
  EXPECT_EQ(world.printer.bytes(), first);
  EXPECT_EQ(storage::globals().page(), 2);
}

TEST(ProdnoReport, ReportDateIsTakenAgainBeforeEachRecordIsRead) {
  World world;
  static World* w = &world;
  Products source(numbered(60));
  // Midnight passes while record 59 is read: the date is taken again before
  // record 60 is read, so page 2's header shows the new day.
  source.read_at = 59;
  source.on_read = [] { w->clock.set({1989, 10, 6}); };
  print_prodno(source);
  const std::string& out = world.printer.bytes();
  EXPECT_EQ(out.find("Inventory as of October 6, 1989   "), out.rfind("Inventory as of "));
  EXPECT_NE(out.find("Inventory as of October 5, 1989   "), std::string::npos);
}

}  // namespace
}  // namespace report
