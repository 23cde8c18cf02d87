/*
 * Drives movement_report over a ToolWorld whose history timestamps come from a test clock that the
 * fixture advances one day at a time, so --since can split the changes by date. A load, stock
 * movements run through invtool, and a description edit and a delete made directly with the record
 * engine give a history whose sums are worked out by hand above the test.
 */
#include "tools/movement_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "storage/globals.h"
#include "storage/history.h"
#include "storage/record_ops.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

using storage::INVENTRY;

// The time of the next change: 2024-03-04 12:00 UTC on, a day apart.
int64_t change_time = 0;
int64_t history_now() { return change_time; }

class MovementReportWorld : public testing::ToolWorld {
 public:
  MovementReportWorld() {
    change_time = 1709553600;
    // Replaces the history's time source for the fixture's lifetime; the destructor puts the
    // default back with nullptr.
    storage::set_history_clock(history_now);
  }
  ~MovementReportWorld() override { storage::set_history_clock(nullptr); }
  Result report(std::vector<std::string> words) {
    words.insert(words.begin(), "movements");
    std::ostringstream out, err;
    int status = movement_report(words, out, err);
    return {status, out.str(), err.str()};
  }
  void next_day() { change_time += 86400; }
};

// Summed by hand:
//   12 bolt   +10 (added) +5 -3 -2     in 15, out 5, net +10, 4 changes
//   7  nut    +4 (added), description changed, then deleted: in 4, out 4, 2 changes
//   30 gear   added with 0, =8 on the second day: in 8, 1 change
TEST_F(MovementReportWorld, QuantityChangesAreSummedPerProductFromTheHistory) {
  // These three adds are dated the first day, 2024-03-04.
  load(INVENTRY,
       "INV:PRODUCT_NO,INV:PROD_DESC1,INV:QUANTITY\r\n"
       "12,bolt,10\r\n"
       "7,nut,4\r\n"
       "30,gear,0\r\n");
  next_day();
  ASSERT_EQ(invtool({"receive", "12", "5"}).status, 0);
  ASSERT_EQ(invtool({"adjust", "30", "=8"}).status, 0);
  next_day();
  ASSERT_EQ(invtool({"sell", "12", "3"}).status, 0);
  ASSERT_EQ(invtool({"sell", "12", "2"}).status, 0);
  // Record 2 is nut; its description edit (a zero quantity change) and its delete both fall on the
  // third day, 2024-03-06.
  ASSERT_EQ(storage::OPEN(INVENTRY), 0);
  ASSERT_EQ(storage::GET(INVENTRY, 2), 0);
  storage::globals().record(storage::FileId::kInventory).set_string(storage::INV_PROD_DESC1, "hex nut");
  ASSERT_EQ(storage::PUT(INVENTRY), 0);
  ASSERT_EQ(storage::DELETE(INVENTRY), 0);
  storage::close_all();

  Result r = report({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "PRODUCT# DESCRIPTION                          IN      OUT      NET  CHANGES\n"
            "       7 hex nut                               4        4        0        2\n"
            "      12 bolt                                 15        5      +10        4\n"
            "      30 gear                                  8        0       +8        1\n");
  // Only the third day's entries remain: bolt's two sells and nut's delete; gear's count on
  // 2024-03-05 falls before the date, so gear has no changes and no row.
  r = report({"--since", "2024-03-06", "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "PRODUCT_NO,DESCRIPTION,IN,OUT,NET,CHANGES\r\n"
            "7,hex nut,0,4,-4,1\r\n"
            "12,bolt,0,5,-5,2\r\n");
  r = report({"--product", "30", "--csv"});
  EXPECT_EQ(r.out, "PRODUCT_NO,DESCRIPTION,IN,OUT,NET,CHANGES\r\n30,gear,8,0,+8,1\r\n");
  // An impossible date, a missing date, a non-numeric product and an unknown option each give
  // status 2.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--since", "2024-02-30"}, {"--since"}, {"--product", "x"}, {"--by"}})
    EXPECT_EQ(report(words).status, 2) << ::testing::PrintToString(words);
}

}  // namespace
}  // namespace tools
