#include "tools/reorder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "storage/reorder_levels.h"
#include "tools/stock_report.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

class ReorderWorld : public testing::ToolWorld {
 public:
  ReorderWorld() {
    load(storage::VENDORS,
         "VEN:VENDOR_NAME,VEN:VENDOR_PHONE\r\n"
         "Acme,555-0100\r\n"
         "Böhm GmbH,+49 30 1234\r\n"
         "ACME,555-9999\r\n");  // the first record of a name gives its phone
    load(storage::INVENTRY,
         "INV:PRODUCT_NO,INV:PROD_DESC1,INV:QUANTITY,INV:VENDOR\r\n"
         "10,hex bolt,3,Acme\r\n"
         "11,carriage bolt,12,Böhm GmbH\r\n"
         "12,nut,0,acme\r\n"
         "13,washer,50,Nobody\r\n"
         "14,spring,-2,\r\n"
         "15,gear,1,Böhm GmbH\r\n");
  }
  Result reorder(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    int status = reorder_level(words, out, err);
    return {status, out.str(), err.str()};
  }
  Result report(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    int status = words[0] == "reorder" ? reorder_report(words, out, err) : stock_report(words, out, err);
    return {status, out.str(), err.str()};
  }
  void set_levels() {
    for (auto [product, level] :
         {std::pair{"10", "20"}, {"11", "10"}, {"12", "6"}, {"13", "60"}, {"14", "5"}})
      ASSERT_EQ(reorder({product, level}).status, 0) << product;
  }
};

TEST_F(ReorderWorld, ReorderSetsShowsAndRemovesALevel) {
  EXPECT_EQ(reorder({"12", "40"}).out, "product 12: reorder level 40\n");
  EXPECT_EQ(reorder({"12"}).out, "product 12: reorder level 40\n");
  EXPECT_EQ(reorder({"12", "7"}).out, "product 12: reorder level 7\n");
  EXPECT_EQ(reorder({"12", "0"}).out, "product 12: reorder level removed\n");
  EXPECT_EQ(reorder({"12"}).out, "product 12: no reorder level\n");
  storage::ReorderLevels levels;
  ASSERT_EQ(storage::read_reorder_levels(files, levels), "");
  EXPECT_TRUE(levels.entries().empty());

  const Result missing = reorder({"99", "5"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "invtool: product 99 is not on file\n");
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {}, {"x", "5"}, {"12", "-1"}, {"12", "10000000"}, {"0", "5"}, {"12", "5", "6"}})
    EXPECT_EQ(reorder(bad).status, 2) << ::testing::PrintToString(bad);
}

// The third way: a REORDER_LEVEL column of a product import, beside new
// and replaced records. A blank cell keeps a level, 0 removes it; a bad
// level refuses the whole import; a damaged REORDER.LVL is refused before a
// record is written.
TEST_F(ReorderWorld, ImportSetsLevelsFromItsColumn) {
  ASSERT_EQ(reorder({"11", "9"}).status, 0);
  ASSERT_EQ(reorder({"12", "4"}).status, 0);
  const std::string csv =
      "INV:PRODUCT_NO,reorder_level,INV:PROD_DESC1\r\n"
      "10,25,hex bolt\r\n"
      "11,,carriage bolt\r\n"
      "12,0,nut\r\n"
      "16,8,new clamp\r\n";
  Result r =
      import(storage::INVENTRY, csv, {.replace = true, .allow_unknown = true, .consent = {.yes = true}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("1 added, 3 replaced\n3 reorder levels set\n"), std::string::npos) << r.out;
  storage::ReorderLevels levels;
  ASSERT_EQ(storage::read_reorder_levels(files, levels), "");
  EXPECT_EQ(levels.entries(), (std::vector<storage::ReorderEntry>{{10, 25}, {11, 9}, {16, 8}}));
  EXPECT_EQ(reorder({"16"}).out, "product 16: reorder level 8\n");

  const std::string before = dump(storage::INVENTRY);
  r = import(storage::INVENTRY, "INV:PRODUCT_NO,REORDER_LEVEL\r\n17,3\r\n18,-1\r\n,4\r\n",
             {.allow_unknown = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "line 3, column 2 (REORDER_LEVEL): a reorder level is a whole number from 0 to 9999999 "
            "(0 removes it)\n"
            "line 4, column 2 (REORDER_LEVEL): a reorder level needs a product number\n");
  EXPECT_EQ(dump(storage::INVENTRY), before);

  std::vector<uint8_t>& on_disk = files.bytes(files.full_path("REORDER.LVL"));
  on_disk.back() ^= 1;
  const std::vector<uint8_t> damaged = on_disk;
  r = import(storage::INVENTRY, "INV:PRODUCT_NO,REORDER_LEVEL\r\n17,3\r\n", {.allow_unknown = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("REORDER.LVL"), std::string::npos) << r.err;
  EXPECT_EQ(dump(storage::INVENTRY), before);
  EXPECT_EQ(files.bytes(files.full_path("REORDER.LVL")), damaged);
}

// What to order from whom, computed by hand: level minus quantity on hand,
// for each product below its level (or below N without one, with --below).
//   10 hex bolt   level 20, 3 on hand      -> 17 from Acme
//   11 carriage   level 10, 12 on hand     -> nothing
//   12 nut        level 6, 0 on hand       -> 6 from acme (Acme, as the keys compare)
//   13 washer     level 60, 50 on hand     -> 10 from Nobody (not on file: no phone)
//   14 spring     level 5, -2 on hand      -> 7 from no vendor
//   15 gear       no level, 1 on hand      -> with --below 4: 3 from Böhm GmbH
TEST_F(ReorderWorld, ReorderListPerVendorMatchesTheHandComputation) {
  set_levels();
  EXPECT_EQ(report({"reorder", "--by", "vendor", "--csv"}).out,
            "VENDOR,PHONE,PRODUCT_NO,DESCRIPTION,QUANTITY,LEVEL,ORDER\r\n"
            ",,14,spring,-2,5,7\r\n"
            "Acme,555-0100,10,hex bolt,3,20,17\r\n"
            "acme,555-0100,12,nut,0,6,6\r\n"
            "Nobody,,13,washer,50,60,10\r\n");
  EXPECT_EQ(report({"reorder", "--by", "vendor", "--below", "4"}).out,
            "VENDOR: (blank)\n"
            "PRODUCT# DESCRIPTION                    QUANTITY    LEVEL    ORDER\n"
            "      14 spring                               -2        5        7\n"
            "UNITS TO ORDER                                                   7\n"
            "\n"
            "VENDOR: Acme                  PHONE: 555-0100\n"
            "PRODUCT# DESCRIPTION                    QUANTITY    LEVEL    ORDER\n"
            "      10 hex bolt                              3       20       17\n"
            "      12 nut                                   0        6        6\n"
            "UNITS TO ORDER                                                  23\n"
            "\n"
            "VENDOR: Böhm GmbH             PHONE: +49 30 1234\n"
            "PRODUCT# DESCRIPTION                    QUANTITY    LEVEL    ORDER\n"
            "      15 gear                                  1        4        3\n"
            "UNITS TO ORDER                                                   3\n"
            "\n"
            "VENDOR: Nobody\n"
            "PRODUCT# DESCRIPTION                    QUANTITY    LEVEL    ORDER\n"
            "      13 washer                               50       60       10\n"
            "UNITS TO ORDER                                                  10\n"
            "\n");
  EXPECT_EQ(
      report({"reorder"}).out,
      "PRODUCT# DESCRIPTION                    QUANTITY    LEVEL    ORDER VENDOR               PHONE\n"
      "      10 hex bolt                              3       20       17 Acme                 555-0100\n"
      "      12 nut                                   0        6        6 acme                 555-0100\n"
      "      13 washer                               50       60       10 Nobody\n"
      "      14 spring                               -2        5        7\n");
  EXPECT_EQ(report({"reorder", "--by", "colour"}).status, 2);
}

// Low stock takes each product's own level, and --below N for the rest: a
// level wins over N either way (11 has 12 on hand, below 20 but not below
// its level 10).
TEST_F(ReorderWorld, LowStockUsesEachProductsLevel) {
  set_levels();
  EXPECT_EQ(report({"low-stock", "--below", "20", "--csv"}).out,
            "CATEGORY,DESCRIPTION,PRODUCT_NO,QUANTITY,VENDOR,PHONE\r\n"
            ",gear,15,1,Böhm GmbH,+49 30 1234\r\n"
            ",hex bolt,10,3,Acme,555-0100\r\n"
            ",nut,12,0,acme,555-0100\r\n"
            ",spring,14,-2,,\r\n"
            ",washer,13,50,Nobody,\r\n");
  EXPECT_EQ(report({"low-stock", "--csv"}).out,
            "CATEGORY,DESCRIPTION,PRODUCT_NO,QUANTITY,VENDOR,PHONE\r\n"
            ",hex bolt,10,3,Acme,555-0100\r\n"
            ",nut,12,0,acme,555-0100\r\n"
            ",spring,14,-2,,\r\n"
            ",washer,13,50,Nobody,\r\n");
}

}  // namespace
}  // namespace tools
