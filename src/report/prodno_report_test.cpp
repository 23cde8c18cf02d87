#include "report/prodno_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
      detail("     3", "returned goods", "     -5", "     $10.00", "       -$50.00") +
      detail("     4", "rounded price", "      7", "      $1.01", "         $7.07") +
      detail("     5", "too dear", "1000000", "    $100.00", "**************") +
      detail("     6", "dearest that fits", " 999999", "    $100.00", "$99,999,900.00") +
      detail("******", "big number", "      1", "      $0.50", "         $0.50") + "\r" +
      // 59.97 + 0 - 50 + 7.07 + 0 + 99,999,900 + 0.50
      totals("  $99,999,917.54") + footer(57 - 7);
  EXPECT_EQ(world.printer.bytes(), expected);
}

// An oversold product (negative quantity) prints its quantity and extended
// price with their sign, and so does a total below zero.
TEST(ProdnoReport, NegativeQuantitiesPrintWithTheirSign) {
  World world;
  Products source({{1, "returned", -3, 10, ""}, {2, "kept", 1, 5, ""}, {3, "oversold", -2, 12.5, ""}});
  print_prodno(source);
  const std::string expected = title() + header("  1") + "\r" +
                               detail("     1", "returned", "     -3", "     $10.00", "       -$30.00") +
                               detail("     2", "kept", "      1", "      $5.00", "         $5.00") +
                               detail("     3", "oversold", "     -2", "     $12.50", "       -$25.00") +
                               "\r" + totals("         -$50.00") + footer(57 - 3);
  EXPECT_EQ(world.printer.bytes(), expected);
}

// The amount a money text of the printed report stands for, in cents, read
// the way a person adds up the column: digits, and a "-" for a negative one.
int64_t cents(std::string_view text) {
  int64_t value = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  return text.find('-') == std::string_view::npos ? value : -value;
}

// A shop's file of 300 products, some of them oversold: the EXTENDED PRICE
// column of the printed report adds up to the INVENTORY TOTAL VALUE.
TEST(ProdnoReport, TheExtendedPriceColumnAddsUpToTheTotal) {
  World world;
  std::vector<Product> list;
  uint32_t seed = 20240506;
  int negatives = 0;
  for (int k = 1; k <= 300; ++k) {
    seed = seed * 1664525u + 1013904223u;
    const int quantity = static_cast<int>(seed >> 8) % 60 - 8;  // -8 .. 51
    const double price = static_cast<double>((seed >> 4) % 250000) / 100;
    negatives += quantity < 0;
    list.push_back({double(k), "ITEM", double(quantity), price, ""});
  }
  ASSERT_GT(negatives, 10);
  run(list);
  const std::string& out = world.printer.bytes();
  int64_t column = 0;
  int details = 0;
  int64_t total = 0;
  bool has_total = false;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    const size_t first = line.find_first_not_of('\r');
    if (first == std::string::npos) continue;
    const std::string_view text = std::string_view(line).substr(first);
    if (text.size() == 79 && text.substr(41, 21) == "INVENTORY TOTAL VALUE") {
      total = cents(text.substr(63, 16));
      has_total = true;
    } else if (text.size() == 79 && text.substr(65, 14).find('$') != std::string_view::npos) {
      column += cents(text.substr(65, 14));  // columns 66 to 79
      ++details;
    }
  }
  EXPECT_EQ(details, 300);
  ASSERT_TRUE(has_total);
  EXPECT_EQ(column, total);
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
