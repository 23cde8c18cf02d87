// The inventory form and the tables under local conventions (day first, a
// decimal comma, the euro): a product typed in with a day-first date and a
// price with a comma is stored as those values, and shows with them in the
// form and the tables.

#include <gtest/gtest.h>

#include <string>

#include "browse/browse_test_world.h"
#include "browse/procedures.h"
#include "platform/conventions.h"
#include "platform/cp437.h"
#include "screen/key_codes.h"
#include "storage/day_number.h"

namespace browse {
namespace {

using namespace storage;

class ConventionsScreens : public testing_world::BrowseWorld {
 protected:
  ConventionsScreens() {
    euro_.date_order = platform::DateOrder::kDayMonthYear;
    euro_.decimal = ',';
    euro_.grouping = '.';
    euro_.currency = U'\u20AC';
    euro_.currency_byte = static_cast<char>(platform::kCurrencyStandIn);
    services().conventions = &euro_;
    add_text(CAT_CATEGORY, "TOOLS");
    add_text(VEN_VENDOR_NAME, "ACME");
    add_text(LOC_LOCATION, "A1");
  }

  // Cells (row, column .. column + width - 1), 1-based, as the terminal
  // shows them.
  static std::string shown_at(const platform::CellGrid& g, int row, int column, int width) {
    std::string out;
    for (char c : text_at(g, row, column, width))
      platform::append_utf8(out, platform::shown_character(static_cast<uint8_t>(c)));
    return out;
  }

  // Adds product 7 through the form: quantity 3, price and date as typed.
  void add_product(const std::string& price, const std::string& date) {
    CLEAR(INVENTRY);
    GET(INVENTRY, 0);
    globals().ACTION = Action::kAdd;
    type_product("7", price, date);
    ASSERT_EQ(run(INV_UPDATE, {}), End::kReturned);
    ASSERT_EQ(globals().ACTION, Action::kNone);
  }

 private:
  platform::Conventions euro_;
};

TEST_F(ConventionsScreens, FormTakesAndShowsTheConventions) {
  add_product("1234,5", "14/12/26");
  ASSERT_EQ(GET(INVENTRY, 1), 0);
  EXPECT_EQ(buffer(INVENTRY).get_decimal(INV_PURCH_PRICE), 1234.5);
  EXPECT_EQ(buffer(INVENTRY).get_long(INV_DATE_PURCH), day_number(2026, 12, 14));

  // Opened to change it: the form (window at row 2, column 11) shows the
  // price at row 16, column 35 and the date at row 19, column 35.
  globals().ACTION = Action::kChange;
  EXPECT_EQ(run(INV_UPDATE, {}), End::kScriptEnded);
  EXPECT_EQ(shown_at(last, 16, 35, 11), "  €1.234,50");
  EXPECT_EQ(shown_at(last, 19, 35, 8), "14/12/26");

  // A date that does not exist day first (31 February) is refused in its
  // field: the form stays open on it, with the beep.
  ASSERT_EQ(DELETE(INVENTRY), 0);
  const int before = beeps();
  CLEAR(INVENTRY);
  GET(INVENTRY, 0);
  globals().ACTION = Action::kAdd;
  type_product("8", "", "31/2/26");
  EXPECT_EQ(run(INV_UPDATE, {}), End::kScriptEnded);
  EXPECT_EQ(beeps(), before + 1);
  EXPECT_EQ(RECORDS(storage::INV_PROD_NO), 0u);
}

TEST_F(ConventionsScreens, TablesShowTheConventions) {
  add_product("1234,5", "5/1/26");
  // INV_PROD_DES: the row from screen row 11; quantity at column 37, price
  // at 46, extended price (3 x 1234.50) at 59.
  EXPECT_EQ(run(INV_PROD_DES, {}), End::kScriptEnded);
  EXPECT_EQ(shown_at(last, 11, 37, 7), "      3");
  EXPECT_EQ(shown_at(last, 11, 46, 11), "  €1.234,50");
  EXPECT_EQ(shown_at(last, 11, 59, 14), "     €3.703,50");
  // INV_CATEGORY: the date purchased at row 9, column 71.
  EXPECT_EQ(run(INV_CATEGORY, {}), End::kScriptEnded);
  EXPECT_EQ(shown_at(last, 9, 71, 8), " 5/01/26");
}

}  // namespace
}  // namespace browse
