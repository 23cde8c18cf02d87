/*
 * Runs print_vendor over listed vendors and compares the printer bytes with sections built by
 * expected_bytes.h, for no vendors, two, exactly a page, one over and a count past a thousand.
 */
#include "report/vendor_report.h"

#include <gtest/gtest.h>

#include "report/expected_bytes.h"
#include "report/test_world.h"

namespace report {
namespace {

using namespace report::testing;
using namespace report::testing::vendor;

const Vendor kAcme{"ACME TOOLS", "12 MAIN ST", "SUITE 4", "SPRINGFIELD",
                   "IL",         "Smith",      "John",    "(217) 555-0100"};
const Vendor kBlank{};

std::vector<Vendor> many(int count) { return std::vector<Vendor>(static_cast<size_t>(count), kAcme); }

TEST(VendorReport, EmptyFileCountsZero) {
  World world;
  Vendors source({});
  print_vendor(source);
  // The padding is 58, which is 61 less the three totals lines, and with no vendors there are no
  // group returns.
  EXPECT_EQ(world.printer.bytes(), title() + header("  1") + totals("      0") + footer(58));
}

TEST(VendorReport, VendorsAndTheirCount) {
  World world;
  Vendors source({kAcme, kBlank});
  print_vendor(source);
  // 61 - 15 covers two six-line details plus three totals lines.
  EXPECT_EQ(world.printer.bytes(), title() + header("  1") + "\r" + detail(kAcme) + detail(kBlank) + "\r" +
                                       totals("      2") + footer(61 - 15));
}

TEST(VendorReport, TenVendorsFillAPage) {
  struct Case {
    int vendors;
    std::string tail;
  };
  auto details = [](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += detail(kAcme);
    return s;
  };
  // Ten details fill the 60 lines of page 1. With eleven, the page breaks before the eleventh
  // detail, and page 2 pads 61 - 6 - 3 = 52.
  const Case cases[] = {
      {10, details(10) + "\r" + footer(1) + header("  2") + totals("     10") + footer(58)},
      {11, details(10) + footer(1) + header("  2") + detail(kAcme) + "\r" + totals("     11") + footer(52)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vendors);
    World world;
    Vendors source(many(c.vendors));
    print_vendor(source);
    EXPECT_EQ(world.printer.bytes(), title() + header("  1") + "\r" + c.tail);
  }
}

TEST(VendorReport, CountAboveAThousandIsGroupedAndTheDateIsNotTakenAgain) {
  World world;
  // Static so that the captureless lambda below converts to on_read's function pointer.
  static World* w = &world;
  Vendors source(many(1234));
  source.read_at = 2;
  source.on_read = [] { w->clock.set({1989, 10, 6}); };
  print_vendor(source);
  const std::string& out = world.printer.bytes();
  // The last page holds 1234 - 1230 = 4 vendors, so the padding is 61 - 24 - 3 = 34.
  EXPECT_EQ(out.substr(out.size() - totals("  1,234").size() - footer(61 - 4 * 6 - 3).size()),
            totals("  1,234") + footer(61 - 4 * 6 - 3));
  EXPECT_EQ(out.find("October 6"), std::string::npos);
  EXPECT_NE(out.find(header("124")), std::string::npos);  // the last page of 10 vendors each
}

}  // namespace
}  // namespace report
