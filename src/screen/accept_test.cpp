/*
 * Drives ACCEPT and the field helpers on three screen definitions with the scripted keyboard,
 * terminal and speaker of ScreenWorld. It checks CURRENT_FIELD, LAST_KEY, beeps, the inventory
 * record buffer and the drawn rows. The table test replays scripts of SELECT_FIELD, keys and
 * ACCEPT to trace how moving back skips unmarked and stop fields. The other tests cover trapped
 * keys with UPDATE_FIELDS, the trapped-key limit, insert mode, display, erase and geometry, and
 * the break handler.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/signals.h"
#include "screen/key_codes.h"
#include "screen/pictures.h"
#include "screen/screen_model.h"
#include "screen/screen_test_world.h"
#include "storage/globals.h"

namespace screen {
namespace {

using namespace def;
namespace k = keys;
using storage::globals;

storage::Record& inventory() { return globals().record(storage::FileId::kInventory); }

// A form: a stop field, four entry fields, a commit stop field and a
// confirmation pause field.
constexpr Item kFormItems[] = {
    stop_field(1, 30),
    entry_field(2, 10, kProductNumberPicture, field_var(storage::INV_PRODUCT_NO), 0x0E, 0x20, kNumericEntry),
    entry_field(3, 10, kText12Picture, field_var(storage::INV_CATEGORY), 0x0E, 0x20, kTextEntry),
    entry_field(4, 10, kPricePicture, field_var(storage::INV_PURCH_PRICE), 0x0E, 0x20, kNumericEntry),
    entry_field(5, 10, kShortDatePicture, field_var(storage::INV_DATE_PURCH), 0x0E, 0x20, kNumericEntry),
    stop_field(6, 30),
    pause_field(6, 30, ""),
};
// The window sits at row 2, column 5, so field row 2, column 10 lands on screen row 3 at column 5
// + 10 - 1 = 14, which row_text indexes as 13.
constexpr ScreenDef kForm{.flags = kClearedWindow,
                          .colour = 0x0A,
                          .rows = 8,
                          .columns = 40,
                          .row = 2,
                          .column = 5,
                          .items = kFormItems};

// A screen whose first field is an entry field.
constexpr Item kEntryFirstItems[] = {
    entry_field(1, 1, kText10Picture, field_var(storage::INV_SERIAL_NO), 0x07, 0x70),
    entry_field(2, 1, kText10Picture, field_var(storage::INV_VENDOR), 0x07, 0x70),
};
// No stop field comes before field 1, so moving back from it finds no marked field, beeps and runs
// field 1 again.
constexpr ScreenDef kEntryFirst{.colour = 0x07, .rows = 3, .columns = 20, .items = kEntryFirstItems};

constexpr Item kMenuItems[] = {
    stop_field(5, 5),
    menu_field(5, 5, 2),
    menu_item(2, 3, "ONE", 0x1F, 0x20),
    menu_item(3, 3, "TWO", 0x1F, 0x20),
};
constexpr ScreenDef kMenu{.colour = 0x1F, .rows = 6, .columns = 20, .items = kMenuItems};

class AcceptTest : public ::testing::Test, public testing_world::ScreenWorld {};

// A step of a script: SELECT_FIELD n first (0: none), keys, then ACCEPT.
struct Step {
  int select = 0;
  std::vector<int> keys;
};

struct Case {
  const char* name;
  const ScreenDef* screen;
  std::vector<Step> steps;  // each runs one ACCEPT
  int current_field;
  int last_key;
  int beeps;
};

// In "after the last field", Enter ends field 1 and selects 2, Enter ends field 2 and the
// selection stays at min(3, 2) = 2, and Down ends field 2 again. In "back over marked fields", Up
// in field 4 returns to marked field 3 and Esc to field 2. Esc again finds field 1 unmarked, since
// stop fields are never marked, so ACCEPT falls back to field 1 without a beep because field 2 is
// not field 1.
TEST_F(AcceptTest, FieldMovesEndAtTheRightField) {
  const Case cases[] = {
      {"Esc in a menu after a stop field", &kMenu, {{0, {}}, {0, {k::kDown, k::kEsc}}}, 1, k::kEsc, 0},
      {"Up in the first field beeps and starts it again",
       &kEntryFirst,
       {{0, {k::kUp, k::kEnter}}},
       1,
       k::kEnter,
       1},
      {"Esc in the unchanged first field likewise",
       &kEntryFirst,
       {{0, {k::kEsc, k::kEnter}}},
       1,
       k::kEnter,
       1},
      {"after the last field the last field again",
       &kEntryFirst,
       {{0, {k::kEnter}}, {0, {k::kEnter}}, {0, {k::kDown}}},
       2,
       k::kDown,
       0},
      {"back over marked fields to the stop field",
       &kForm,
       {{0, {}}, {0, {k::kEnter}}, {0, {k::kEnter}}, {0, {k::kUp, k::kEsc, k::kEsc}}},
       1,
       k::kEsc,
       0},
      {"back lands on the nearest marked field",
       &kForm,
       {{0, {}}, {0, {k::kEnter}}, {0, {k::kEnter}}, {5, {k::kUp, k::kEnter}}},
       3,
       k::kEnter,
       0},
      {"back over unmarked fields to field 1", &kForm, {{0, {}}, {4, {k::kUp}}}, 1, k::kUp, 0},
      {"a jump drops the marks between",
       &kForm,
       {{0, {}}, {0, {k::kEnter}}, {0, {k::kEnter}}, {1, {}}, {7, {k::kEsc}}},
       1,
       k::kEsc,
       0},
      {"a selection above the last field starts at field 1", &kForm, {{0, {}}, {9, {}}}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh screen layer and a cleared speaker for each case, so marks, selection and beep
    // counts do not carry over.
    ScreenScope fresh;
    speaker.clear();
    auto screen = OPEN_SCREEN(*c.screen);
    for (const Step& step : c.steps) {
      // In "a jump drops the marks between", SELECT_FIELD(1) after stopping at 3 unmarks field 2,
      // and SELECT_FIELD(7) after stopping at 1 unmarks fields 2 to 6, so Esc in field 7 goes back
      // to field 1.
      if (step.select) SELECT_FIELD(step.select);
      for (int key : step.keys) keyboard.add({key});
      ACCEPT();
    }
    EXPECT_EQ(CURRENT_FIELD(), c.current_field);
    EXPECT_EQ(LAST_KEY(), c.last_key);
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_EQ(keyboard.keys_left(), 0u);
  }
}

TEST_F(AcceptTest, TrappedKeyAfterTypingStoresNothingUntilUpdateFields) {
  auto screen = OPEN_SCREEN(kForm);
  // Stops on the stop field at once, leaving LAST_KEY at 0.
  ACCEPT();
  EXPECT_EQ(CURRENT_FIELD(), 1);
  EXPECT_EQ(LAST_KEY(), 0);
  TRAP_KEYS();
  TRAP_KEYS(k::kCtrlEsc);
  TRAP_KEYS(k::kF1, k::kF1 + 9);  // F1..F10 as a range
  keyboard.type("42");
  keyboard.add({k::kF1 + 2});
  // F3 lies in the trapped range F1 to F10, so it ends field 2 after "42" without storing into the
  // record.
  ACCEPT();
  EXPECT_EQ(CURRENT_FIELD(), 2);
  EXPECT_EQ(LAST_KEY(), k::kF1 + 2);
  EXPECT_EQ(inventory().get_decimal(storage::INV_PRODUCT_NO), 0);
  EXPECT_EQ(row_text(3).substr(13, 6), "    42");  // still on the screen
  UPDATE_FIELDS();
  EXPECT_EQ(inventory().get_decimal(storage::INV_PRODUCT_NO), 42);

  // The same field again: the typed text is where it was left.
  SELECT_FIELD(kCurrent);
  keyboard.type("7");
  keyboard.add({k::kCtrlEsc});
  ACCEPT();
  EXPECT_EQ(LAST_KEY(), k::kCtrlEsc);
  EXPECT_EQ(row_text(3).substr(13, 6), "     7");
}

TEST_F(AcceptTest, SeventeenthTrappedKeyIsDropped) {
  auto screen = OPEN_SCREEN(kEntryFirst);
  // The seventeenth range, F1 + 16, is dropped once the list is full, while F1 + 15 still ends
  // ACCEPT.
  for (int i = 0; i < 17; ++i) TRAP_KEYS(k::kF1 + i);
  keyboard.add({k::kF1 + 15, k::kF1 + 16, k::kEnter});
  ACCEPT();
  EXPECT_EQ(LAST_KEY(), k::kF1 + 15);
  ACCEPT();  // F1 + 16 is not trapped: a text field beeps at it
  EXPECT_EQ(LAST_KEY(), k::kEnter);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(AcceptTest, TextFieldsLeftJustifyAndKeepInsertModeWithItsCursor) {
  auto screen = OPEN_SCREEN(kForm);
  ACCEPT();
  keyboard.add({k::kEnter});  // product number unchanged
  ACCEPT();
  // The two leading spaces are dropped and Ins turns on insert mode, leaving "ab" padded to
  // twelve.
  keyboard.add({' ', ' ', 'a', 'b', k::kIns});
  // Runs whenever the keyboard waits; with one key left only Enter remains, so the field is still
  // being edited.
  keyboard.on_wait([this] {
    if (keyboard.keys_left() == 1) {  // before Enter: insert mode, block cursor
      EXPECT_EQ(terminal.cursor_shape(), platform::CursorShape::kBlock);
      // The runs add up to 80 columns: 4 left of the window, 9 window columns up to column 13, the
      // 12-column field in its active colour, 19 more of the 40-wide window, and 36 beyond it.
      EXPECT_EQ(row_colours(4), "07:4 0A:9 20:12 0A:19 07:36");  // the field highlighted
    }
  });
  keyboard.add({k::kEnter});
  ACCEPT();
  keyboard.on_wait(nullptr);
  EXPECT_EQ(inventory().get_string(storage::INV_CATEGORY), "ab          ");
  EXPECT_EQ(row_text(4).substr(13, 12), "ab          ");
  EXPECT_EQ(row_colours(4), "07:4 0A:40 07:36");  // normal colour: from the window
  EXPECT_TRUE(insert_mode());

  // In another screen's text field, insert mode is still on.
  auto other = OPEN_SCREEN(kEntryFirst);
  // Insert mode carries over, so 'a' typed at the start pushes "xyz" right, giving "axyz ".
  inventory().set_string(storage::INV_SERIAL_NO, "xyz");
  DISPLAY_FIELDS(1);
  keyboard.add({'a', k::kEnter});
  ACCEPT();
  EXPECT_EQ(inventory().get_string(storage::INV_SERIAL_NO).substr(0, 5), "axyz ");
}

TEST_F(AcceptTest, DisplayAndEraseFieldsAndFieldGeometry) {
  inventory().set_decimal(storage::INV_PURCH_PRICE, 12.5);
  auto screen = OPEN_SCREEN(kForm);
  // Opening the screen displays the fields: 12.5 shows as "     $12.50", eleven wide at row 5,
  // column 14.
  EXPECT_EQ(row_text(5).substr(13, 11), "     $12.50");
  inventory().set_string(storage::INV_CATEGORY, "TOOLS");
  DISPLAY_FIELDS(3, 3);
  EXPECT_EQ(row_text(4).substr(13, 12), "TOOLS       ");
  // Blanks the fields on the screen and also clears their record fields: the price becomes 0 and
  // the category twelve spaces.
  ERASE_FIELDS();
  EXPECT_EQ(row_text(5).substr(13, 11), std::string(11, ' '));
  EXPECT_EQ(inventory().get_decimal(storage::INV_PURCH_PRICE), 0);
  EXPECT_EQ(inventory().get_string(storage::INV_CATEGORY), std::string(12, ' '));
  EXPECT_EQ(FIELD_COUNT(), 7);
  EXPECT_EQ(FIELD_ROW(4), 4);
  EXPECT_EQ(FIELD_COL(4), 10);
  EXPECT_EQ(FIELD_HEIGHT(4), 1);
  EXPECT_EQ(FIELD_ROW(8), 0);
}

void raise_flag();
int breaks_seen = 0;
void raise_flag() { ++breaks_seen; }

TEST_F(AcceptTest, BreakFlagReachesTheHandlerBeforeTheKeyIsRead) {
  platform::BreakFlag flag;
  platform::ServicesScope with_signals{
      {.terminal = &terminal, .keyboard = &keyboard, .speaker = &speaker, .signals = &flag}};
  breaks_seen = 0;
  const BreakHandler previous = set_break_handler(raise_flag);
  auto screen = OPEN_SCREEN(kEntryFirst);
  // read_field_key polls the break flag before reading each key, so the scripted break reaches
  // raise_flag once and Enter still ends the field.
  keyboard.add({platform::ScriptedKeyboard::kBreak, k::kEnter});
  ACCEPT();
  EXPECT_EQ(breaks_seen, 1);
  EXPECT_EQ(LAST_KEY(), k::kEnter);
  set_break_handler(previous);
}

}  // namespace
}  // namespace screen
