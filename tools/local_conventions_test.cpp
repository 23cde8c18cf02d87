// invtool's CSV and stock reports under a decimal comma: the dump quotes its
// numbers, import reads them back (and refuses a point), and the reports
// write their values with the comma. Dates stay YYYY-MM-DD.

#include "tools/local_conventions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/memory_files.h"
#include "platform/services.h"
#include "storage/engine_state.h"
#include "tools/stock_report.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

using storage::INVENTRY;

class CommaWorld : public testing::ToolWorld {
 public:
  CommaWorld() {
    comma_.date_order = platform::DateOrder::kDayMonthYear;
    comma_.decimal = ',';
    comma_.grouping = '.';
    services().conventions = &comma_;
  }
  Result report(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    int status = stock_report(words, out, err);
    return {status, out.str(), err.str()};
  }

 private:
  platform::Conventions comma_;
};

const std::string kHeader =
    "INV:PRODUCT_NO,INV:CATEGORY,INV:SERIAL_NO,INV:PROD_DESC1,INV:PROD_DESC2,INV:PROD_DESC3,INV:QUANTITY,"
    "INV:PURCH_PRICE,INV:VENDOR,INV:LOCATION,INV:DATE_PURCH\r\n";

// Prices typed with the comma, quoted as CSV wants a cell with a comma; a
// whole number needs neither.
const std::string kProducts = kHeader +
                              "12,Bolts,,Bolt,,,150,\"1234,5\",Acme,Aisle 1,2026-12-14\r\n"
                              "7,Nuts,,Nut,,,-3,\"-0,25\",Acme,Aisle 1,\r\n"
                              "8,Nuts,,Washer,,,1,3,Acme,Aisle 1,\r\n";

TEST_F(CommaWorld, DumpQuotesNumbersAndImportReadsThemBack) {
  load(INVENTRY, kProducts);
  const std::string dumped = kHeader +
                             "12,Bolts,,Bolt,,,150,\"1234,50\",Acme,Aisle 1,2026-12-14\r\n"
                             "7,Nuts,,Nut,,,-3,\"-0,25\",Acme,Aisle 1,\r\n"
                             "8,Nuts,,Washer,,,1,\"3,00\",Acme,Aisle 1,\r\n";
  EXPECT_EQ(dump(INVENTRY), dumped);

  // The dump goes into empty files and comes out the same.
  files = platform::MemoryFiles{};
  storage::reset_engine();
  load(INVENTRY, dumped);
  EXPECT_EQ(dump(INVENTRY), dumped);
}

TEST_F(CommaWorld, ImportRefusesNumbersWrittenWithAPoint) {
  Result r = import(INVENTRY,
                    "INV:PRODUCT_NO,INV:PURCH_PRICE\r\n"
                    "1,12.50\r\n"
                    "2,\"1.234,50\"\r\n"
                    "3,\"1,234\"\r\n"
                    "4,\"12,5x\"\r\n",
                    {.allow_unknown = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.out,
      "line 2, column 2 (INV:PURCH_PRICE): not a number: 12.50 (the decimal character is a comma, and "
      "numbers are written without grouping)\n"
      "line 3, column 2 (INV:PURCH_PRICE): not a number: 1.234,50 (the decimal character is a comma, and "
      "numbers are written without grouping)\n"
      "line 4, column 2 (INV:PURCH_PRICE): more than 2 decimal places: 1,234\n"
      "line 5, column 2 (INV:PURCH_PRICE): not a number: 12,5x\n");
}

TEST_F(CommaWorld, StockReportsWriteValuesWithTheComma) {
  load(INVENTRY, kProducts);
  // Bolts: 150 x 1234.50 = 185175.00; Nuts: -3 x -0.25 + 1 x 3 = 3.75.
  Result csv = report({"value", "--by", "category", "--csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "CATEGORY,PRODUCTS,QUANTITY,VALUE\r\n"
            "Bolts,1,150,\"185175,00\"\r\n"
            "Nuts,2,-2,\"3,75\"\r\n"
            "TOTAL,3,148,\"185178,75\"\r\n");
  Result text = report({"value", "--by", "category"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("TOTAL                3             148            185178,75\n"), std::string::npos)
      << text.out;
}

}  // namespace
}  // namespace tools
