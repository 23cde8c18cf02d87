// The form engine through the four forms: required fields, unique keys,
// lookups, Ctrl-Enter, the delete confirmation, the shared MESSAGE, F1 and
// a failed write.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/browse_test_world.h"
#include "browse/procedures.h"
#include "screen/key_codes.h"
#include "storage/day_number.h"

namespace browse {
namespace {

namespace k = screen::keys;
using namespace storage;

constexpr uint8_t kEditing = 0x20;

// Screen positions: the inventory form's fields start at screen column 35,
// rows 9 (product number) to 19 (date); its message at row 7, column 24.
constexpr int kInvColumn = 35;
constexpr int kInvRow = 7;  // field n (2..12) stands at row kInvRow + n
constexpr int kVendColumn = 35;
constexpr int kVendRow = 9;  // VEND_UPDATE field n at row kVendRow + n

class FormTest : public testing_world::BrowseWorld {
 protected:
  FormTest() {
    for (const char* c : {"HARDWARE", "TOOLS"}) add_text(CAT_CATEGORY, c);
    for (const char* v : {"ACME", "BOLT CO"}) add_text(VEN_VENDOR_NAME, v);
    for (const char* l : {"A1", "B2"}) add_text(LOC_LOCATION, l);
    add(INVENTRY, [](Record& r) { product(r, 100, "HAMMER", 5); });
    add(INVENTRY, [](Record& r) { product(r, 200, "SAW", 2); });
  }

  static void product(Record& r, int number, const std::string& desc, int quantity) {
    r.set_decimal(INV_PRODUCT_NO, number);
    r.set_string(storage::INV_CATEGORY, "TOOLS");
    r.set_string(INV_PROD_DESC1, desc);
    r.set_decimal(INV_QUANTITY, quantity);
    r.set_decimal(INV_PURCH_PRICE, 9.99);
    r.set_string(INV_VENDOR, "ACME");
    r.set_string(storage::INV_LOCATION, "A1");
  }
  static void vendor(Record& r) {
    r.set_string(VEN_VENDOR_NAME, "ZETA");
    r.set_string(VEN_VENDOR_ADD1, "1 MAIN ST");
    r.set_string(VEN_VENDOR_CITY, "SPRINGFIELD");
    r.set_string(VEN_VENDOR_STATE, "IL");
    r.set_string(VEN_VENDOR_LAST, "SMITH");
    r.set_string(VEN_VENDOR_FIRST, "ANN");
  }

  // Opens a form in a mode; for a change or delete the record numbered
  // `record` is read first.
  void prepare(const FileDef& f, Action action, int32_t record = 0) {
    CLEAR(f);
    // A failed GET leaves no current record.
    if (record) {
      ASSERT_EQ(GET(f, record), 0);
    } else {
      GET(f, 0);
    }
    globals().ACTION = action;
  }

  // The screen row (from row `from` down) whose cell at `column` shows the
  // field being edited, 0 for none.
  static int editing_row(const platform::CellGrid& g, int column, int from = 9) {
    for (int r = from; r <= 25; ++r)
      if (attribute_at(g, r, column) == kEditing) return r;
    return 0;
  }

  std::vector<std::string> products() {
    std::vector<std::string> v;
    for (int32_t n = 1; n <= 50; ++n)
      if (GET(INVENTRY, n) == 0)
        v.push_back(std::to_string(static_cast<int>(buffer(INVENTRY).get_decimal(INV_PRODUCT_NO))) + " " +
                    trimmed(buffer(INVENTRY).get_string(INV_PROD_DESC1)) + " " +
                    trimmed(buffer(INVENTRY).get_string(storage::INV_CATEGORY)));
    std::sort(v.begin(), v.end());
    return v;
  }
  const std::vector<std::string> kProducts{"100 HAMMER TOOLS", "200 SAW TOOLS"};
};

TEST_F(FormTest, RequiredFieldsAreRefusedWithABeep) {
  struct Case {
    const char* what;
    void (*form)();
    const FileDef* file;
    void (*fill)(Record&);
    int row, column;  // the field the cursor comes back to
  };
  const Case cases[] = {
      {"product number 0", INV_UPDATE, &INVENTRY, [](Record& r) { product(r, 0, "X", 1); }, kInvRow + 2,
       kInvColumn},
      {"empty general description", INV_UPDATE, &INVENTRY, [](Record& r) { product(r, 7, "", 1); },
       kInvRow + 5, kInvColumn},
      {"quantity 0", INV_UPDATE, &INVENTRY, [](Record& r) { product(r, 7, "X", 0); }, kInvRow + 8,
       kInvColumn},
      {"vendor name", VEND_UPDATE, &VENDORS,
       [](Record& r) {
         vendor(r);
         r.set_string(VEN_VENDOR_NAME, "");
       },
       kVendRow + 2, kVendColumn},
      {"first address line", VEND_UPDATE, &VENDORS,
       [](Record& r) {
         vendor(r);
         r.set_string(VEN_VENDOR_ADD1, "");
       },
       kVendRow + 3, kVendColumn},
      {"city", VEND_UPDATE, &VENDORS,
       [](Record& r) {
         vendor(r);
         r.set_string(VEN_VENDOR_CITY, "");
       },
       kVendRow + 5, kVendColumn},
      {"state", VEND_UPDATE, &VENDORS,
       [](Record& r) {
         vendor(r);
         r.set_string(VEN_VENDOR_STATE, "");
       },
       kVendRow + 6, kVendColumn},
      {"contact last name", VEND_UPDATE, &VENDORS,
       [](Record& r) {
         vendor(r);
         r.set_string(VEN_VENDOR_LAST, "");
       },
       kVendRow + 7, kVendColumn},
      {"contact first name", VEND_UPDATE, &VENDORS,
       [](Record& r) {
         vendor(r);
         r.set_string(VEN_VENDOR_FIRST, "");
       },
       kVendRow + 8, kVendColumn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    speaker.clear();
    prepare(*c.file, Action::kAdd);
    c.fill(buffer(*c.file));
    // Ctrl-Enter at once runs every check; the first failing one stops there.
    EXPECT_EQ(run(c.form, {k::kCtrlEnter}), End::kScriptEnded);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(editing_row(last, c.column), c.row);
    EXPECT_EQ(globals().ACTION, Action::kAdd);
  }
  EXPECT_EQ(products(), kProducts);
  EXPECT_EQ(on_disk(VEN_VENDOR_NAME), (std::vector<std::string>{"ACME", "BOLT CO"}));

  // Optional fields left empty pass.
  prepare(VENDORS, Action::kAdd);
  vendor(buffer(VENDORS));
  EXPECT_EQ(run(VEND_UPDATE, {k::kCtrlEnter}), End::kReturned);
  EXPECT_EQ(globals().ACTION, Action::kNone);
  EXPECT_EQ(on_disk(VEN_VENDOR_NAME), (std::vector<std::string>{"ACME", "BOLT CO", "ZETA"}));
  expect_keys_sound(VENDORS);
}

TEST_F(FormTest, AddTypedFieldByField) {
  prepare(INVENTRY, Action::kAdd);
  keyboard.type("7");
  keyboard.add({k::kEnter});
  keyboard.type("TOOLS");
  keyboard.add({k::kEnter, k::kEnter});
  keyboard.type("SAW BLADE");
  keyboard.add({k::kEnter, k::kEnter, k::kEnter});
  keyboard.type("3");
  keyboard.add({k::kEnter, k::kEnter});
  keyboard.type("BOLT CO");
  keyboard.add({k::kEnter});
  keyboard.type("B2");
  keyboard.add({k::kEnter, k::kEnter});
  EXPECT_EQ(run(INV_UPDATE, {}), End::kReturned);
  EXPECT_EQ(globals().ACTION, Action::kNone);
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(products(), (std::vector<std::string>{"100 HAMMER TOOLS", "200 SAW TOOLS", "7 SAW BLADE TOOLS"}));
  ASSERT_EQ(GET(INVENTRY, 3), 0);
  EXPECT_EQ(buffer(INVENTRY).get_decimal(INV_QUANTITY), 3);
  EXPECT_EQ(trimmed(buffer(INVENTRY).get_string(INV_VENDOR)), "BOLT CO");
  expect_keys_sound(INVENTRY);
  // The first wait shows the action's message centred between the brackets.
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(text_at(screens[0], kInvRow, 22, 34), "[      Record will be Added      ]");
}

TEST_F(FormTest, UniqueKeys) {
  struct Case {
    const char* what;
    void (*form)();
    const FileDef* file;
    Action action;
    int32_t record;
    void (*fill)(Record&);
    std::vector<int> keys;
    End end;
    int beeps;
  };
  const Case cases[] = {
      {"a product number on file",
       INV_UPDATE,
       &INVENTRY,
       Action::kAdd,
       0,
       [](Record& r) { product(r, 100, "NEW", 1); },
       {k::kCtrlEnter},
       End::kScriptEnded,
       1},
      {"changed to another record's number",
       INV_UPDATE,
       &INVENTRY,
       Action::kChange,
       1,
       [](Record& r) { r.set_decimal(INV_PRODUCT_NO, 200); },
       {k::kCtrlEnter},
       End::kScriptEnded,
       1},
      {"a category on file, other case",
       CAT_UPDATE,
       &CATEGORY,
       Action::kAdd,
       0,
       [](Record& r) { r.set_string(CAT_CATEGORY, "tools"); },
       {k::kEnter},
       End::kScriptEnded,
       1},
      {"changed to its own number",
       INV_UPDATE,
       &INVENTRY,
       Action::kChange,
       1,
       [](Record&) {},
       {k::kEnter, k::kEnter, k::kEnter, k::kCtrlHome, 'C', 'L', 'A', 'W', k::kCtrlEnter},
       End::kReturned,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    speaker.clear();
    prepare(*c.file, c.action, c.record);
    c.fill(buffer(*c.file));
    for (int key : c.keys) keyboard.add({key});
    EXPECT_EQ(run(c.form, {}), c.end);
    EXPECT_EQ(beeps(), c.beeps);
    if (c.end == End::kScriptEnded) {
      // The message line says why; the cursor is back on the key field,
      // which keeps the value typed.
      const bool inv = c.file == &INVENTRY;
      const int message_row = inv ? kInvRow : 13;
      const int message_column = inv ? 24 : 21;
      EXPECT_EQ(trimmed(text_at(last, message_row, message_column, 30)), "CREATES DUPLICATE KEY");
      EXPECT_EQ(editing_row(last, kInvColumn, inv ? 9 : 11), inv ? kInvRow + 2 : 16);
      if (inv) {
        EXPECT_NE(text_at(last, kInvRow + 5, kInvColumn, 6), "      ");
      }
    }
  }
  EXPECT_EQ(products(), (std::vector<std::string>{"100 CLAW TOOLS", "200 SAW TOOLS"}));
  EXPECT_EQ(on_disk(CAT_CATEGORY), (std::vector<std::string>{"HARDWARE", "TOOLS"}));
  expect_keys_sound(INVENTRY);
  expect_keys_sound(CATEGORY);
}

TEST_F(FormTest, LocationAndCategoryFormsWriteBlankValues) {
  prepare(LOCATION, Action::kAdd);
  EXPECT_EQ(run(LOC_UPDATE, {k::kEnter}), End::kReturned);
  prepare(LOCATION, Action::kAdd);
  buffer(LOCATION).set_string(LOC_LOCATION, "A1");
  EXPECT_EQ(run(LOC_UPDATE, {k::kCtrlEnter}), End::kReturned);
  prepare(CATEGORY, Action::kAdd);
  EXPECT_EQ(run(CAT_UPDATE, {k::kEnter}), End::kReturned);
  EXPECT_EQ(globals().ACTION, Action::kNone);
  EXPECT_EQ(on_disk(LOC_LOCATION), (std::vector<std::string>{"", "A1", "A1", "B2"}));
  EXPECT_EQ(on_disk(CAT_CATEGORY), (std::vector<std::string>{"", "HARDWARE", "TOOLS"}));
  // Blank values have no key entry.
  EXPECT_EQ(RECORDS(LOC_LOCATE), 3u);
  EXPECT_EQ(RECORDS(CAT_CAT_NAME), 2u);
  expect_keys_sound(LOCATION);
  expect_keys_sound(CATEGORY);
}

TEST_F(FormTest, Lookups) {
  // The category typed is not on file: CAT_DISPLAY opens over the form at
  // the first category not less than it.
  prepare(INVENTRY, Action::kAdd);
  keyboard.type("7");
  keyboard.add({k::kEnter, 'H', k::kEnter, k::kEnter});
  EXPECT_EQ(run(INV_UPDATE, {}), End::kScriptEnded);
  ASSERT_GE(screens.size(), 5u);
  EXPECT_EQ(text_at(screens[4], 3, 54, 10), "CATEGORIES");
  EXPECT_EQ(text_at(screens[4], 5, 54, 10), "HARDWARE  ");
  EXPECT_EQ(attribute_at(screens[4], 5, 53), 0x74);  // the bar
  // Enter chose it: the 10 characters come back into the 12-character field
  // and the form goes on to the serial number.
  EXPECT_EQ(text_at(last, kInvRow + 3, kInvColumn, 12), "HARDWARE    ");
  EXPECT_EQ(editing_row(last, kInvColumn), kInvRow + 4);

  // Esc leaves the table: the record found at opening comes back, the
  // cursor stays on the field.
  prepare(INVENTRY, Action::kAdd);
  keyboard.type("7");
  keyboard.add({k::kEnter, 'T', 'A', k::kEnter, k::kEsc});
  EXPECT_EQ(run(INV_UPDATE, {}), End::kScriptEnded);
  EXPECT_EQ(text_at(last, kInvRow + 3, kInvColumn, 12), "TOOLS       ");
  EXPECT_EQ(editing_row(last, kInvColumn), kInvRow + 3);

  // Values on file open no table.
  prepare(INVENTRY, Action::kAdd);
  product(buffer(INVENTRY), 8, "DRILL", 1);
  EXPECT_EQ(run(INV_UPDATE, {k::kCtrlEnter}), End::kReturned);
  EXPECT_EQ(screens.size(), 1u);

  // Ctrl-Enter with values not on file: each table opens in turn; left
  // without a choice, the value copied back stays and the record is written.
  prepare(INVENTRY, Action::kAdd);
  product(buffer(INVENTRY), 9, "FILE", 1);
  buffer(INVENTRY).set_string(storage::INV_CATEGORY, "NOPE");
  buffer(INVENTRY).set_string(INV_VENDOR, "B");
  EXPECT_EQ(run(INV_UPDATE, {k::kCtrlEnter, k::kEsc, k::kCtrlEsc}), End::kReturned);
  EXPECT_EQ(globals().ACTION, Action::kNone);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(text_at(screens[1], 3, 54, 10), "CATEGORIES");
  EXPECT_EQ(text_at(screens[2], 4, 52, 12), "VENDOR NAMES");
  EXPECT_EQ(products(),
            (std::vector<std::string>{"100 HAMMER TOOLS", "200 SAW TOOLS", "8 DRILL TOOLS", "9 FILE TOOLS"}));
  ASSERT_EQ(GET(INVENTRY, 4), 0);
  EXPECT_EQ(trimmed(buffer(INVENTRY).get_string(INV_VENDOR)), "BOLT CO");
  expect_keys_sound(INVENTRY);
}

TEST_F(FormTest, DeleteConfirmation) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    End end;
    bool deleted;
    int beeps;
  };
  const Case cases[] = {
      {"Enter deletes", {k::kEnter}, End::kReturned, true, 0},
      {"Ctrl-Enter deletes", {k::kCtrlEnter}, End::kReturned, true, 0},
      {"Esc cancels", {k::kEsc}, End::kReturned, false, 0},
      {"Up leaves it waiting", {k::kUp}, End::kScriptEnded, false, 0},
      {"other keys beep and wait", {'x', k::kDown, k::kEnter}, End::kReturned, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    speaker.clear();
    storage::CREATE(LOCATION);
    for (const char* l : {"A1", "B2"}) add_text(LOC_LOCATION, l);
    prepare(LOCATION, Action::kDelete, 2);
    for (int key : c.keys) keyboard.add({key});
    EXPECT_EQ(run(LOC_UPDATE, {}), c.end);
    EXPECT_EQ(globals().ACTION, c.deleted ? Action::kNone : Action::kDelete);
    EXPECT_EQ(beeps(), c.beeps);
    const std::vector<std::string> left =
        c.deleted ? std::vector<std::string>{"A1"} : std::vector<std::string>{"A1", "B2"};
    EXPECT_EQ(on_disk(LOC_LOCATION), left);
    expect_keys_sound(LOCATION);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(trimmed(text_at(screens.back(), 13, 22, 30)), "Press Enter to Delete");
  }
}

TEST_F(FormTest, MessageOfAnInnerFormStaysUntilTheNextField) {
  // "Z" opens the category lookup on its last page, the bar on row 1
  // (HARDWARE). In the lookup, the category under the bar is changed, then
  // chosen; the inventory form shows the inner form's message until its
  // next field is completed.
  prepare(INVENTRY, Action::kAdd);
  keyboard.type("7");
  keyboard.add({k::kEnter, 'Z', k::kEnter, k::kCtrlEnter, k::kCtrlHome});
  keyboard.type("ZINC");
  keyboard.add({k::kEnter, k::kEnter});
  EXPECT_EQ(run(INV_UPDATE, {}), End::kScriptEnded);
  EXPECT_EQ(trimmed(text_at(last, kInvRow, 24, 30)), "Record will be Changed");
  EXPECT_EQ(text_at(last, kInvRow + 3, kInvColumn, 12), "ZINC        ");
  keyboard.add({k::kEnter});  // the serial number
  EXPECT_EQ(run(INV_UPDATE, {}), End::kScriptEnded);
  EXPECT_EQ(on_disk(CAT_CATEGORY), (std::vector<std::string>{"TOOLS", "ZINC"}));
  expect_keys_sound(CATEGORY);
}

// A date that does not exist is refused in its field with the beep, whether
// Enter completes the field or Ctrl-Enter the form: the typed text stays to
// be mended and nothing is written. An empty date is no date; a real one,
// 29 February of a leap year among them, is taken.
TEST_F(FormTest, ADateThatDoesNotExistIsRefusedInItsField) {
  const int32_t before = day_number(1990, 1, 5);
  struct Case {
    std::string typed;
    int key;
    std::string shown;  // the field's text when refused
    int32_t stored;     // when taken
  };
  const Case cases[] = {
      {"13/1/25", k::kEnter, "13/ 1/25", 0},
      {"2/30/25", k::kEnter, " 2/30/25", 0},
      {"2/29/25", k::kCtrlEnter, " 2/29/25", 0},
      {"0/0/0", k::kEnter, " 0/ 0/ 0", 0},
      {"2/29/24", k::kEnter, "", day_number(2024, 2, 29)},
      {"", k::kCtrlEnter, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(GET(INVENTRY, 1), 0);
    buffer(INVENTRY).set_long(INV_DATE_PURCH, before);
    ASSERT_EQ(PUT(INVENTRY), 0);
    prepare(INVENTRY, Action::kChange, 1);
    speaker.clear();
    for (int field = 2; field < 12; ++field) keyboard.add({k::kEnter});
    keyboard.add({k::kCtrlHome});
    keyboard.type(c.typed);
    keyboard.add({c.key});
    const End end = run(INV_UPDATE, {});
    ASSERT_EQ(GET(INVENTRY, 1), 0);
    if (c.shown.empty()) {
      EXPECT_EQ(end, End::kReturned);
      EXPECT_EQ(buffer(INVENTRY).get_long(INV_DATE_PURCH), c.stored);
      continue;
    }
    EXPECT_EQ(end, End::kScriptEnded);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(editing_row(last, kInvColumn), kInvRow + 12);
    EXPECT_EQ(text_at(last, kInvRow + 12, kInvColumn, 8), c.shown);
    EXPECT_EQ(buffer(INVENTRY).get_long(INV_DATE_PURCH), before);
  }
}

// The inventory form shows an oversold product's quantity with its sign.
TEST_F(FormTest, ANegativeQuantityShowsItsSign) {
  ASSERT_EQ(GET(INVENTRY, 2), 0);
  buffer(INVENTRY).set_decimal(INV_QUANTITY, -2);
  ASSERT_EQ(PUT(INVENTRY), 0);
  prepare(INVENTRY, Action::kChange, 2);
  EXPECT_EQ(run(INV_UPDATE, {}), End::kScriptEnded);
  EXPECT_EQ(text_at(last, kInvRow + 8, kInvColumn, 7), "     -2");
}

TEST_F(FormTest, F1ShowsHelpAndReturnsToTheSameField) {
  prepare(INVENTRY, Action::kAdd);
  keyboard.type("7");
  keyboard.add({k::kEnter, k::kF1, k::kEsc});
  EXPECT_EQ(run(INV_UPDATE, {}), End::kScriptEnded);
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_NE(screens[3], screens[2]);  // the help window
  EXPECT_EQ(editing_row(last, kInvColumn), kInvRow + 3);
  EXPECT_EQ(products(), kProducts);
}

TEST_F(FormTest, FailedWriteShowsProgramStop) {
  // A change without a current record: PUT reports 33.
  for (int key : {k::kEnter, k::kEsc}) {
    prepare(LOCATION, Action::kChange);
    buffer(LOCATION).set_string(LOC_LOCATION, "C3");
    const End end = run(LOC_UPDATE, {k::kCtrlEnter, key});
    ASSERT_FALSE(screens.empty());
    const platform::CellGrid& stop = screens.back();
    std::string window;
    for (int r = 10; r <= 16; ++r) window += text_at(stop, r, 16, 50);
    EXPECT_NE(window.find("Program Stop"), std::string::npos);
    EXPECT_NE(window.find("'RECORD NOT AVAILABLE'"), std::string::npos);
    if (key == k::kEnter) {
      // Continue: the form still reports the write as done.
      EXPECT_EQ(end, End::kReturned);
      EXPECT_EQ(globals().ACTION, Action::kNone);
    } else {
      EXPECT_EQ(end, End::kExit);
    }
  }
  EXPECT_EQ(on_disk(LOC_LOCATION), (std::vector<std::string>{"A1", "B2"}));
}

// A copy whose files another copy holds: saving shows "Program Stop" with the
// refusal, Enter goes back to the table, and nothing is written.
TEST_F(FormTest, SavingInAReadOnlyCopyStopsWithoutWriting) {
  ASSERT_EQ(CLOSE(LOCATION), 0);
  int error = 0;
  auto held = files.open(files.full_path("LOCATION.DAT"), platform::Access::kReadWriteDenyWrite, error);
  ASSERT_TRUE(held);
  ASSERT_EQ(OPEN(LOCATION), kOpenedReadOnly);
  const std::vector<uint8_t> before = files.bytes(files.full_path("LOCATION.DAT"));

  struct Case {
    Action action;
    int32_t record;
  };
  for (const Case& c : {Case{Action::kAdd, 0}, Case{Action::kChange, 1}, Case{Action::kDelete, 2}}) {
    prepare(LOCATION, c.action, c.record);
    buffer(LOCATION).set_string(LOC_LOCATION, "C3");
    const End end =
        run(LOC_UPDATE, c.action == Action::kDelete ? std::initializer_list<int>{k::kEnter, k::kEnter}
                                                    : std::initializer_list<int>{k::kCtrlEnter, k::kEnter});
    ASSERT_FALSE(screens.empty());
    std::string window;
    for (int r = 10; r <= 16; ++r) window += text_at(screens.back(), r, 16, 50);
    EXPECT_NE(window.find("Program Stop"), std::string::npos) << static_cast<int>(c.action);
    EXPECT_NE(window.find("'ACCESS DENIED'"), std::string::npos) << static_cast<int>(c.action) << window;
    EXPECT_EQ(end, End::kReturned) << static_cast<int>(c.action);
    EXPECT_EQ(globals().ACTION, Action::kNone);
  }
  EXPECT_EQ(files.bytes(files.full_path("LOCATION.DAT")), before);
  EXPECT_EQ(on_disk(LOC_LOCATION), (std::vector<std::string>{"A1", "B2"}));
}

}  // namespace
}  // namespace browse
