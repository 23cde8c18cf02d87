// A date typed in the inventory form reaches the dump with its century:
// two-digit years 00-68 are 20yy, 69-99 are 19yy.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "browse/browse_test_world.h"
#include "browse/procedures.h"
#include "screen/key_codes.h"
#include "tools/dump.h"

namespace tools {
namespace {

using namespace storage;

class TypedDate : public browse::testing_world::BrowseWorld {
 protected:
  TypedDate() {
    add_text(CAT_CATEGORY, "TOOLS");
    add_text(VEN_VENDOR_NAME, "ACME");
    add_text(LOC_LOCATION, "A1");
  }

  // Adds product 7 through INV_UPDATE with `date` typed in the date field,
  // and returns the product's row of the dump.
  std::string add_with_date(const std::string& date) {
    CLEAR(INVENTRY);
    GET(INVENTRY, 0);
    globals().ACTION = Action::kAdd;
    type_product("7", "", date);
    EXPECT_EQ(run(browse::INV_UPDATE, {}), End::kReturned);
    EXPECT_EQ(globals().ACTION, Action::kNone);
    std::ostringstream csv;
    EXPECT_EQ(dump_file(INVENTRY, nullptr, csv), "");
    const std::string text = csv.str();
    const size_t row = text.find("\r\n7,");
    return row == std::string::npos ? text : text.substr(row + 2, text.find("\r\n", row + 2) - row - 2);
  }
};

TEST_F(TypedDate, TwoDigitYearsReachTheDumpWithTheirCentury) {
  struct Case {
    const char* typed;
    const char* dumped;
  };
  const Case cases[] = {
      {"1/5/25", "2025-01-05"}, {"2/29/00", "2000-02-29"},  {"12/31/68", "2068-12-31"},
      {"1/1/69", "1969-01-01"}, {"12/25/89", "1989-12-25"},
  };
  for (const Case& c : cases) {
    const std::string row = add_with_date(c.typed);
    EXPECT_EQ(row.substr(row.rfind(',') + 1), c.dumped) << c.typed << ": " << row;
    ASSERT_EQ(GET(INVENTRY, 1), 0);
    ASSERT_EQ(DELETE(INVENTRY), 0);
  }
}

}  // namespace
}  // namespace tools
