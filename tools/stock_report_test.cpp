/*
 * Checks the stock report on a small inventory built for its edge cases, running stock_report
 * directly on in-memory files that the fixture loads. The expected text and CSV pin the group
 * order, the case-blind grouping, the exact totals and the low-stock order with vendor phones. One
 * test compares the CSV grand total with the printed report by product number, after deleting the
 * one product whose extended price is too wide for that report.
 */
#include "tools/stock_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "report/prodno_report.h"
#include "report/record_source.h"
#include "storage/globals.h"
#include "storage/record_ops.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

// Products and vendors in in-memory files, a recording printer for the
// printed report to compare with.
class StockWorld : public testing::ToolWorld {
 public:
  StockWorld() {
    load(storage::VENDORS,
         "VEN:VENDOR_NAME,VEN:VENDOR_PHONE\r\n"
         "Acme,555-0100\r\n"
         "Böhm GmbH,+49 30 1234\r\n"
         "ACME,555-9999\r\n");  // a second record of the same name: the first one's phone counts
    // Categories and locations differ in case only, a blank category, a
    // negative quantity, a product number 0 (not in the printed report), an
    // extended price too wide for the printed report's picture (counted here
    // all the same).
    load(storage::INVENTRY,
         "INV:PRODUCT_NO,INV:CATEGORY,INV:PROD_DESC1,INV:QUANTITY,INV:PURCH_PRICE,INV:VENDOR,INV:LOCATION\r\n"
         "10,Bolts,hex bolt M8,150,0.25,Acme,Aisle 1\r\n"
         "11,bolts,Carriage bolt,3,1.10,Böhm GmbH,aisle 1\r\n"
         "12,Écrous,écrou ½,-2,3.33,Nobody,Shelf ½\r\n"
         "13,,loose item,0,5.00,,\r\n"
         "14,Bolts,anchor bolt,1,19.99,acme,Aisle 1\r\n"
         "0,Bolts,no number,1,1000.00,Acme,Aisle 1\r\n"
         "15,Big,tank,9999999,10000.00,Acme,Yard\r\n"
         "16,Big,crane,10,99999.99,Acme,Yard\r\n"
         "17,Bolts☺,smiley bolt,2,1.00,Acme,Aisle 1\r\n");  // ☺ is 0x01: before the blanks of "Bolts"
  }
  // Returns out followed by err, so an unexpected message fails the text comparison as well; a
  // wrong status also prints err.
  std::string run(const std::vector<std::string>& words, int expected_status = 0) {
    std::ostringstream out, err;
    EXPECT_EQ(stock_report(words, out, err), expected_status) << err.str();
    return out.str() + err.str();
  }
  // The INVENTORY TOTAL VALUE line of the printed report by product number,
  // as a plain number.
  std::string printed_total() {
    // Walks INVENTRY in INV_PROD_NO key order, the order the printed report by product number is
    // driven in.
    struct KeySource : report::RecordSource {
      void set() override { storage::SET(storage::INV_PROD_NO); }
      bool eof() override { return storage::eof(storage::INVENTRY); }
      void next() override { storage::NEXT(storage::INVENTRY); }
    } source;
    report::print_prodno(source);
    storage::close_all();
    const std::string& bytes = printer.bytes();
    // 21 is the length of "INVENTORY TOTAL VALUE"; only the digits and points after it are kept,
    // so padding on that line drops out.
    size_t at = bytes.find("INVENTORY TOTAL VALUE");
    EXPECT_NE(at, std::string::npos);
    std::string total;
    for (size_t i = at + 21; i < bytes.size() && bytes[i] != '\n'; ++i)
      if ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == '.') total += bytes[i];
    return total;
  }
};

// Worked numbers for Big: quantity 9999999 + 10 = 10000009; value 9999999 × 10000.00 + 10 ×
// 99999.99 = 99999990000.00 + 999999.90 = 100000989999.90. Product 0 is left out of every group,
// so TOTAL counts 8 products.
TEST_F(StockWorld, ValueByEachGroupingAsTextAndCsv) {
  EXPECT_EQ(run({"value", "--by", "category"}),
            "CATEGORY      PRODUCTS        QUANTITY                VALUE\n"
            "(blank)              1               0                 0.00\n"
            "Big                  2        10000009      100000989999.90\n"
            "Bolts☺               1               2                 2.00\n"
            "Bolts                3             154                60.79\n"
            "Écrous               1              -2                -6.66\n"
            "TOTAL                8        10000163      100000990056.03\n");
  // "Acme" and "acme" form one group named after its first product; 150 + 1 + 9999999 + 10 + 2 =
  // 10000162. The vendor record ACME plays no part in grouping.
  EXPECT_EQ(run({"value", "--by", "vendor", "--csv"}),
            "VENDOR,PRODUCTS,QUANTITY,VALUE\r\n"
            ",1,0,0.00\r\n"
            "Acme,5,10000162,100000990059.39\r\n"
            "Böhm GmbH,1,3,3.30\r\n"
            "Nobody,1,-2,-6.66\r\n"
            "TOTAL,8,10000163,100000990056.03\r\n");
  // "Aisle 1" and "aisle 1" form one group: 37.50 + 3.30 + 19.99 + 2.00 = 62.79.
  EXPECT_EQ(run({"value", "--by", "location", "--csv"}),
            "LOCATION,PRODUCTS,QUANTITY,VALUE\r\n"
            ",1,0,0.00\r\n"
            "Aisle 1,4,156,62.79\r\n"
            "Shelf ½,1,-2,-6.66\r\n"
            "Yard,2,10000009,100000989999.90\r\n"
            "TOTAL,8,10000163,100000990056.03\r\n");
}

// Where every extended price fits the printed report's picture, the grand
// total is its INVENTORY TOTAL VALUE.
TEST_F(StockWorld, GrandTotalEqualsThePrintedInventoryTotalValue) {
  // Deletes product 15 by its key, which leaves the CSV total at 100000990056.03 − 99999990000.00
  // = 1000056.03.
  storage::Record& r = storage::globals().record(storage::FileId::kInventory);
  r.clear();
  r.set_decimal(storage::INV_PRODUCT_NO, 15);
  ASSERT_EQ(storage::GET(storage::INVENTRY, storage::INV_PROD_NO), 0);
  ASSERT_EQ(storage::DELETE(storage::INVENTRY), 0);
  storage::close_all();
  std::string csv = run({"value", "--by", "category", "--csv"});
  // The last cell of the TOTAL row, with its trailing \r removed.
  std::string last = csv.substr(csv.rfind("TOTAL,"));
  std::string total = last.substr(last.rfind(',') + 1);
  total.erase(total.find('\r'));
  EXPECT_EQ(total, printed_total());
}

TEST_F(StockWorld, LowStockInCategoryThenDescriptionOrderWithTheVendorsPhone) {
  // Product 13 sorts first for its blank category, and Bolts☺ comes before Bolts. Among Bolts and
  // bolts, "anchor bolt" comes before "Carriage bolt" without case. Product 14's vendor "acme"
  // gets 555-0100, the phone of the first Acme record, not ACME's 555-9999. Nobody has no vendor
  // record, so its phone is empty.
  EXPECT_EQ(run({"low-stock", "--below", "4"}),
            "CATEGORY     DESCRIPTION                    PRODUCT# QUANTITY VENDOR               PHONE\n"
            "             loose item                           13        0\n"
            "Bolts☺       smiley bolt                          17        2 Acme                 555-0100\n"
            "Bolts        anchor bolt                          14        1 acme                 555-0100\n"
            "bolts        Carriage bolt                        11        3 Böhm GmbH            +49 30 1234\n"
            "Écrous       écrou ½                              12       -2 Nobody\n");
  // Only product 12's −2 is below 0.
  EXPECT_EQ(run({"low-stock", "--below", "0", "--csv"}),
            "CATEGORY,DESCRIPTION,PRODUCT_NO,QUANTITY,VENDOR,PHONE\r\n"
            "Écrous,écrou ½,12,-2,Nobody,\r\n");
}

TEST_F(StockWorld, WrongWordsAreRefused) {
  const std::vector<std::string> bad[] = {{},
                                          {"value"},
                                          {"value", "--by", "colour"},
                                          {"low-stock"},
                                          {"low-stock", "--below", "x"},
                                          {"low-stock", "--by", "category"},
                                          {"value", "--by", "vendor", "--below", "3"},
                                          {"stock"}};
  // Every refused set must give status 2 and leave out empty.
  for (const auto& words : bad) {
    std::ostringstream out, err;
    EXPECT_EQ(stock_report(words, out, err), 2) << ::testing::PrintToString(words);
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace tools
