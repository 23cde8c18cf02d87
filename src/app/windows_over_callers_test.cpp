// The tables and the help windows over the screens that really call them:
// from the main menu, keys reach a submenu, a table on a small fixture and
// a help window; the screen at each key wait is compared with the caller's
// expected screen with the window's expected cells laid over it, and each
// caller must come back exactly when the window above it closes.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_test_world.h"
#include "app/expected_menus.h"
#include "app/menus.h"
#include "browse/expected_tables.h"
#include "help/expected_help_windows.h"
#include "screen/key_codes.h"
#include "screen/picture.h"
#include "screen/pictures.h"
#include "storage/catalogue.h"
#include "storage/record_ops.h"

namespace app {
namespace {

using namespace testing_world;
using namespace expected;
namespace k = screen::keys;

class WindowsOverCallers : public AppWorld {
 protected:
  WindowsOverCallers() {
    for (const storage::FileDef* f : storage::FILES) storage::CREATE(*f);
  }

  // Runs MAIN on a key script that runs out; the screen at every wait.
  std::vector<Screen> waits_for(const std::vector<int>& keys) {
    waits.clear();
    for (int key : keys) keyboard.add({key});
    EXPECT_FALSE(run(MAIN));
    EXPECT_EQ(waits.size(), keys.size() + 1);
    return waits;
  }

  static void expect_shown(const std::vector<Screen>& got, size_t at, const CellGrid& want,
                           const char* what) {
    SCOPED_TRACE(what);
    ASSERT_LT(at, got.size());
    const Screen w = screen_of(want);
    EXPECT_EQ(got[at], w) << differences(got[at], w);
  }
};

const Submenu& submenu(const char* name) {
  for (const Submenu& m : submenus())
    if (std::string(m.name) == name) return m;
  throw std::invalid_argument(name);
}

// Keys that move a menu's bar from its first item to item `n` (1-based).
std::vector<int> downs(int n) { return std::vector<int>(static_cast<size_t>(n - 1), k::kDown); }

TEST_F(WindowsOverCallers, MenuHelpsOverTheirMenus) {
  struct Case {
    const char* help;
    const char* menu;  // nullptr: the main menu itself
  };
  const Case cases[] = {{"MAIN_HELP", nullptr},        {"INVMENU_HELP", "INVENTORY"},
                        {"LOCMENU_HELP", "LOCATIONS"}, {"CATMENU_HELP", "CATEGORY"},
                        {"VENMENU_HELP", "VENDORS"},   {"REPORT_HELP", "REPORTS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.help);
    std::vector<int> keys;
    CellGrid menu = main_menu();
    if (c.menu) {
      keys = open_keys(submenu(c.menu).main_row);
      menu = submenu_over(main_with_bar_on(submenu(c.menu).main_row), submenu(c.menu));
    }
    const size_t at_help = keys.size() + 1;
    keys.insert(keys.end(), {k::kF1, k::kEsc});
    const std::vector<Screen> got = waits_for(keys);
    expect_shown(got, at_help - 1, menu, "the menu");
    expect_shown(got, at_help, help::expected::expected_screen(help::expected::by_name(c.help), menu),
                 "the help over the menu");
    expect_shown(got, at_help + 1, menu, "the menu back");
  }
}

TEST_F(WindowsOverCallers, TablesOverTheirMenusAndTheirHelpsOverThem) {
  browse::expected::add_table_fixture();
  struct Case {
    const char* table;
    const char* menu;
    int item;  // the menu item that opens the table
    const char* help;
  };
  const Case cases[] = {
      {"INV_PROD_NO", "INVENTORY", 1, "INVPROD_HELP"},  {"INV_PROD_DES", "INVENTORY", 2, "INVDESC_HELP"},
      {"INV_CATEGORY", "INVENTORY", 3, "INVCATG_HELP"}, {"INV_LOCATION", "INVENTORY", 4, "INVLOCT_HELP"},
      {"LOC_DISPLAY", "LOCATIONS", 1, "LOC_HELP"},      {"CAT_DISPLAY", "CATEGORY", 1, "CAT_HELP"},
      {"VEND_DISPLAY", "VENDORS", 1, "VENDISP_HELP"},   {"DISPLAY_CONT", "VENDORS", 2, "CONTACT_HELP"},
  };
  const std::vector<browse::expected::TableCase> tables = browse::expected::table_cases();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const Submenu& m = submenu(c.menu);
    const browse::expected::TableCase* t = nullptr;
    for (const auto& candidate : tables)
      if (std::string(candidate.name) == c.table) t = &candidate;
    ASSERT_NE(t, nullptr);

    std::vector<int> keys = open_keys(m.main_row);
    for (int key : downs(c.item)) keys.push_back(key);
    const size_t at_menu = keys.size();
    // Enter opens the table, Down puts the bar on its second row, F1 calls
    // its help, Esc closes the help, Esc closes the table.
    keys.insert(keys.end(), {k::kEnter, k::kDown, k::kF1, k::kEsc, k::kEsc});
    const std::vector<Screen> got = waits_for(keys);

    const CellGrid beneath = submenu_over(main_with_bar_on(m.main_row), m, c.item);
    const CellGrid table = browse::expected::paint_table(*t, &beneath);
    expect_shown(got, at_menu, beneath, "the submenu");
    expect_shown(got, at_menu + 2, table, "the table over the submenu");
    expect_shown(got, at_menu + 3, help::expected::expected_screen(help::expected::by_name(c.help), table),
                 "the help over the table");
    expect_shown(got, at_menu + 4, table, "the table back");
    expect_shown(got, at_menu + 5, submenu_over(main_with_bar_on(m.main_row), m), "the submenu back");
  }
}

TEST_F(WindowsOverCallers, FormHelpsOverFormsOverTablesOverMenus) {
  browse::expected::add_table_fixture();
  struct Case {
    const char* form;
    const char* table;
    const char* menu;
    const char* help;
  };
  const Case cases[] = {
      {"INV_UPDATE", "INV_PROD_NO", "INVENTORY", "UPDATE_HELP"},
      {"LOC_UPDATE", "LOC_DISPLAY", "LOCATIONS", "LOCFRM_HELP"},
      {"CAT_UPDATE", "CAT_DISPLAY", "CATEGORY", "CATFORM_HELP"},
      {"VEND_UPDATE", "VEND_DISPLAY", "VENDORS", "VENFRM_HELP"},
  };
  const auto tables = browse::expected::table_cases();
  const auto forms = browse::expected::form_cases();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const Submenu& m = submenu(c.menu);
    const browse::expected::TableCase* t = nullptr;
    for (const auto& candidate : tables)
      if (std::string(candidate.name) == c.table) t = &candidate;
    const browse::expected::FormCase* f = nullptr;
    for (const auto& candidate : forms)
      if (std::string(candidate.name) == c.form) f = &candidate;
    ASSERT_NE(t, nullptr);
    ASSERT_NE(f, nullptr);

    // The table's first item, Ins for a new record, F1 in its first field,
    // Esc out of the help, Esc out of the form.
    std::vector<int> keys = open_keys(m.main_row);
    const size_t at_table = keys.size() + 1;
    keys.insert(keys.end(), {k::kEnter, k::kIns, k::kF1, k::kEsc, k::kEsc});
    const std::vector<Screen> got = waits_for(keys);

    const CellGrid menu = submenu_over(main_with_bar_on(m.main_row), m);
    const CellGrid table = browse::expected::paint_table(*t, &menu, 1);
    const CellGrid form =
        browse::expected::paint_form(*f, storage::Action::kAdd, "Record will be Added", &table);
    // F1 ends the edit of the first field, which loses its highlight while
    // the help is up (it shows only where the help leaves it uncovered).
    const CellGrid form_called =
        browse::expected::paint_form(*f, storage::Action::kAdd, "Record will be Added", &table, false);
    expect_shown(got, at_table, table, "the table over the submenu");
    expect_shown(got, at_table + 1, form, "the form over the table");
    expect_shown(got, at_table + 2,
                 help::expected::expected_screen(help::expected::by_name(c.help), form_called),
                 "the help over the form");
    expect_shown(got, at_table + 3, form, "the form back");
    expect_shown(got, at_table + 4, table, "the table back");
  }
}

TEST_F(WindowsOverCallers, VendorLookupAndItsHelpOverTheProductForm) {
  browse::expected::add_table_fixture();
  const auto tables = browse::expected::table_cases();
  const auto forms = browse::expected::form_cases();
  const browse::expected::TableCase& vend_show = tables.back();
  browse::expected::FormCase form_case = forms.front();
  ASSERT_EQ(std::string(vend_show.name), "VEND_SHOW");
  ASSERT_EQ(std::string(form_case.name), "INV_UPDATE");

  // A new product typed up to its vendor: number 500, category TOOLS (on
  // file), no serial number, description X, quantity 5, no price; Enter on
  // the blank vendor opens the vendor lookup, F1 its help.
  std::vector<int> keys = open_keys(11);
  keys.insert(keys.end(),
              {k::kEnter, k::kIns,   '5', '0',       '0',       k::kEnter, 'T', 'O',       'O',      'L', 'S',
               k::kEnter, k::kEnter, 'X', k::kEnter, k::kEnter, k::kEnter, '5', k::kEnter, k::kEnter});
  const size_t at_lookup = keys.size() + 1;
  keys.insert(keys.end(), {k::kEnter, k::kF1, k::kEsc});
  const std::vector<Screen> got = waits_for(keys);

  using screen::format;
  const std::vector<std::string> typed = {format(500, screen::kProductNumberPicture),
                                          "TOOLS       ",
                                          std::string(20, ' '),
                                          "X" + std::string(29, ' '),
                                          std::string(30, ' '),
                                          std::string(30, ' '),
                                          format(5, screen::kQuantityPicture),
                                          format(0, screen::kPricePicture),
                                          std::string(20, ' '),
                                          std::string(20, ' '),
                                          format(0, screen::kShortDatePicture)};
  ASSERT_EQ(form_case.fields.size(), typed.size());
  for (size_t i = 0; i < typed.size(); ++i) form_case.fields[i].shown = typed[i];

  const Submenu& inventory = submenu("INVENTORY");
  const CellGrid menu = submenu_over(main_with_bar_on(inventory.main_row), inventory);
  const CellGrid table = browse::expected::paint_table(tables.front(), &menu, 1);
  // The form as typed so far, no field being edited while the lookup is up.
  const CellGrid form = browse::expected::paint_form(form_case, storage::Action::kChange,
                                                     "Record will be Added", &table, false);
  const CellGrid lookup = browse::expected::paint_table(vend_show, &form, 1);
  expect_shown(got, at_lookup, lookup, "the vendor lookup over the form");
  expect_shown(got, at_lookup + 1,
               help::expected::expected_screen(help::expected::by_name("VEND_HELP"), lookup),
               "the help over the lookup");
  expect_shown(got, at_lookup + 2, lookup, "the lookup back");
}

}  // namespace
}  // namespace app
