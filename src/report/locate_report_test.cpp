/*
 * Checks print_locate's bytes for an empty source, for blank and lower-case locations and
 * descriptions, and at the page break.
 */
#include "report/locate_report.h"

#include <gtest/gtest.h>

#include "report/expected_bytes.h"
#include "report/test_world.h"

namespace report {
namespace {

using namespace report::testing;
using namespace report::testing::locate;

std::vector<Product> numbered(int count) {
  std::vector<Product> list;
  // Record k has number k, description ITEM, quantity 2, price 3 and location BIN.
  for (int k = 1; k <= count; ++k) list.push_back({double(k), "ITEM", 2, 3, "BIN"});
  return list;
}
std::string numbered_detail(int k) {
  return detail("BIN", right(std::to_string(k), 6), "ITEM", "      2", "      $3.00");
}

TEST(LocateReport, EmptyFile) {
  World world;
  Products source({});
  print_locate(source);
  // Title, header, the totals' lone carriage return, and 59 lines of padding.
  EXPECT_EQ(world.printer.bytes(), title() + header("  1") + "\r" + footer(59));
}

TEST(LocateReport, BlankAndLowerCaseLocationsPrintAsStored) {
  World world;
  Products source({
      {7, "no place yet", 1, 1234.5, ""},
      {8, "on the shelf", -4, 0.005, "shelf a"},  // the price is stored as 0.01
      {9, "in the back", 0, 0, "BACK ROOM 12345678901"},
  });
  print_locate(source);
  // The two lone returns are the group close and the totals; the 21-character location shows its
  // first 20, and three two-line details leave 59 - 6 padding lines.
  const std::string expected =
      title() + header("  1") + "\r" + detail("", "     7", "no place yet", "      1", "  $1,234.50") +
      detail("shelf a", "     8", "on the shelf", "     -4", "      $0.01") +
      detail("BACK ROOM 1234567890", "     9", "in the back", "      0", "      $0.00") + "\r" + "\r" +
      footer(59 - 6);
  EXPECT_EQ(world.printer.bytes(), expected);
}

TEST(LocateReport, TwentyNineRecordsFillAPage) {
  struct Case {
    int records;
    std::string tail;
  };
  auto details = [](int from, int to) {
    std::string s;
    for (int k = from; k <= to; ++k) s += numbered_detail(k);
    return s;
  };
  // The 30th record opens page 2: one padding line closes page 1, and page 2 ends with 59 - 2 =
  // 57.
  const Case cases[] = {
      {29, details(1, 29) + "\r" + "\r" + footer(1)},
      {30, details(1, 29) + footer(1) + header("  2") + numbered_detail(30) + "\r" + "\r" + footer(57)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    World world;
    Products source(numbered(c.records));
    print_locate(source);
    EXPECT_EQ(world.printer.bytes(), title() + header("  1") + "\r" + c.tail);
  }
}

}  // namespace
}  // namespace report
