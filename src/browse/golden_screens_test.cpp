// Every table and form drawn over a stand-in for its caller's screen,
// compared cell by cell (character and colour) with a screen painted here
// from the windows' descriptions: box, separators, shadow, title, headings,
// legend with the key names highlighted, list rows with the bar, form
// labels, brackets, fields and the message line.
//
// The callers are menus; the stand-in background is the screen filled with
// a shade character in light red on black, so that transparency and the
// shadow's kept characters show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/browse_test_world.h"
#include "browse/expected_tables.h"
#include "browse/procedures.h"
#include "platform/screen_dump.h"
#include "screen/key_codes.h"
#include "screen/picture.h"
#include "screen/pictures.h"

namespace browse {
namespace {

namespace k = screen::keys;
using namespace storage;
using platform::CellGrid;

using namespace expected;

class GoldenTest : public testing_world::BrowseWorld {
 protected:
  // The expected and the actual screen side by side when they differ.
  static void expect_screen(const CellGrid& actual, const CellGrid& expected) {
    EXPECT_EQ(platform::dump_screen(actual), platform::dump_screen(expected));
  }
  // The stand-in caller, written straight into the screen's cells.
  void shade_screen() {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) screen::put_cell(r, c, kShade, kBackground);
  }
};

TEST_F(GoldenTest, Tables) {
  add_table_fixture();
  const std::vector<TableCase> cases = table_cases();
  for (const TableCase& t : cases) {
    SCOPED_TRACE(t.name);
    shade_screen();
    EXPECT_EQ(run(t.table, {k::kDown}), End::kScriptEnded);
    expect_screen(last, paint_table(t));
  }
}

TEST_F(GoldenTest, FormsInEachMode) {
  add(INVENTRY, [](Record& r) {
    r.set_decimal(INV_PRODUCT_NO, 4711);
    r.set_string(storage::INV_CATEGORY, "TOOLS");
    r.set_string(INV_SERIAL_NO, "SN-4711");
    r.set_string(INV_PROD_DESC1, "HAMMER");
    r.set_string(INV_PROD_DESC2, "CLAW");
    r.set_decimal(INV_QUANTITY, 12);
    r.set_decimal(INV_PURCH_PRICE, 1234.5);
    r.set_string(INV_VENDOR, "ACME");
    r.set_string(storage::INV_LOCATION, "BIN 4");
    r.set_long(INV_DATE_PURCH, 36528);
  });
  add_text(LOC_LOCATION, "BIN 4");
  add_text(CAT_CATEGORY, "TOOLS");
  add(VENDORS, [](Record& r) {
    r.set_string(VEN_VENDOR_NAME, "ACME");
    r.set_string(VEN_VENDOR_ADD1, "1 MAIN ST");
    r.set_string(VEN_VENDOR_CITY, "AUSTIN");
    r.set_string(VEN_VENDOR_STATE, "TX");
    r.set_string(VEN_VENDOR_LAST, "ADAMS");
    r.set_string(VEN_VENDOR_FIRST, "BOB");
    r.set_string(VEN_VENDOR_PHONE, "555-0101");
  });
  const std::vector<FormCase> cases = form_cases();
  struct Mode {
    Action action;
    const char* message;
  };
  const Mode modes[] = {{Action::kAdd, "Record will be Added"},
                        {Action::kChange, "Record will be Changed"},
                        {Action::kDelete, "Press Enter to Delete"}};
  for (const FormCase& f : cases) {
    for (const Mode& m : modes) {
      SCOPED_TRACE(std::string(f.name) + " " + m.message);
      shade_screen();
      CLEAR(*f.file);
      if (m.action != Action::kAdd) {
        ASSERT_EQ(GET(*f.file, 1), 0);
      }
      globals().ACTION = m.action;
      EXPECT_EQ(run(f.form, {}), End::kScriptEnded);

      expect_screen(last, paint_form(f, m.action, m.message));
    }
  }
}

}  // namespace
}  // namespace browse
