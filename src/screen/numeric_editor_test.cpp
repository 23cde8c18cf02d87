/*
 * Tests the numeric editor through tables of key sequences, then through whole screens. Each table
 * case installs a fresh RecordingSpeaker through ServicesScope, so its beep count starts at zero.
 * It feeds the keys to an editor and checks the final text, and for signed cases negative(). The
 * NumericFields fixture opens a small screen with price, quantity and date fields, queues keys on
 * the test keyboard, runs ACCEPT, and checks both the stored record values and the row text drawn
 * afterwards.
 */
#include "screen/numeric_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "screen/pictures.h"
#include "screen/screen_model.h"
#include "screen/screen_test_world.h"
#include "storage/day_number.h"
#include "storage/globals.h"

namespace screen {
namespace {

namespace k = keys;
using Mode = NumericEditor::Mode;
using namespace def;

struct Typing {
  const char* name;
  // The picture is held by pointer, so the table can name the shared constant pictures.
  const Picture* picture;
  // Given in template form: a price has its currency at the left.
  const char* start;  // the field's text as the editor starts it
  Mode mode;
  std::vector<int> keys;
  const char* expect_text;
  // The number of error beeps expected over the whole key sequence.
  int beeps;
};

TEST(NumericEditor, TypingIntoNumbersAndDates) {
  const Typing cases[] = {
      {"price, calculator with a decimal point",
       &kPricePicture,
       "$     12.50",
       Mode::kCalculator,
       {'1', '2', '3', '.', '4', '5'},
       "$    123.45",
       0},
      {"a digit beyond the field",
       &kProductNumberPicture,
       "    42",
       Mode::kCalculator,
       {'1', '2', '3', '4', '5', '6', '7'},
       "123456",
       1},
      {"a blank counts as 0", &kProductNumberPicture, "      ", Mode::kCalculator, {'1', ' '}, "    10", 0},
      {"integer part full: on into the decimals",
       &kPricePicture,
       "$      0.00",
       Mode::kCalculator,
       {'1', '2', '3', '4', '5', '6', '7', '8', '9'},
       "$123,456.78",
       1},
      {"decimal point refused past it",
       &kPricePicture,
       "$      0.00",
       Mode::kCalculator,
       {'.', '5', '.'},
       "$       .5 ",
       1},
      {"no decimals: the decimal point beeps",
       &kQuantityPicture,
       "      5",
       Mode::kCalculator,
       {'.'},
       "      5",
       1},
      {"Backspace, calculator",
       &kProductNumberPicture,
       "      ",
       Mode::kCalculator,
       {'1', '2', '3', k::kBackspace},
       "    12",
       0},
      {"Backspace, overwrite",
       &kPricePicture,
       "$      0.00",
       Mode::kCalculator,
       {'1', '2', '3', '.', '4', '5', k::kBackspace, k::kBackspace, k::kBackspace},
       "$    12 .  ",
       0},
      {"Backspace at the first position",
       &kProductNumberPicture,
       "123456",
       Mode::kOverwrite,
       {k::kBackspace},
       "123456",
       1},
      {"overwrite from the first digit",
       &kProductNumberPicture,
       "    42",
       Mode::kOverwrite,
       {'9', '8'},
       "98  42",
       0},
      {"Left and Right switch to overwrite",
       &kProductNumberPicture,
       "123456",
       Mode::kCalculator,
       {k::kLeft, '0', k::kRight},
       "123406",
       1},
      {"Home in calculator mode: the units",
       &kProductNumberPicture,
       "123456",
       Mode::kCalculator,
       {k::kLeft, k::kIns, k::kHome, '9'},
       "     9",
       0},
      {"End: last digit, overwrite",
       &kPricePicture,
       "$     12.50",
       Mode::kCalculator,
       {k::kEnd, '7'},
       "$     12.57",
       0},
      {"Ctrl-Home clears everything",
       &kPricePicture,
       "$     12.50",
       Mode::kCalculator,
       {k::kCtrlHome},
       "$       .  ",
       0},
      {"Ctrl-End clears from the cursor",
       &kPricePicture,
       "$     12.50",
       Mode::kOverwrite,
       {k::kRight, k::kRight, k::kRight, k::kRight, k::kCtrlEnd},
       "$       .  ",
       0},
      {"a typed date with slashes",
       &kShortDatePicture,
       "  /  /  ",
       Mode::kCalculator,
       {'1', '/', '5', '/', '9', '0'},
       " 1/ 5/90",
       0},
      {"a typed date without slashes",
       &kShortDatePicture,
       "  /  /  ",
       Mode::kCalculator,
       {'1', '2', '2', '5', '8', '9'},
       "12/25/89",
       0},
      {"a date has no room for a seventh digit",
       &kShortDatePicture,
       "  /  /  ",
       Mode::kCalculator,
       {'1', '2', '2', '5', '8', '9', '1'},
       "12/25/89",
       1},
      {"Tab to the next date group",
       &kShortDatePicture,
       "12/25/89",
       Mode::kOverwrite,
       {k::kTab, '3', '1', k::kShiftTab, k::kShiftTab, '0', '1'},
       "01/31/89",
       0},
      {"a slash in overwrite mode right-aligns the group",
       &kShortDatePicture,
       "12/25/89",
       Mode::kOverwrite,
       {'3', '/', '4', '/'},
       " 3/ 4/89",
       0},
      {"Esc after a change restores and goes on",
       &kPricePicture,
       "$     12.50",
       Mode::kCalculator,
       {'9', k::kEsc, '3'},
       "$      3.  ",
       0},
      {"letters beep", &kPricePicture, "$     12.50", Mode::kCalculator, {'a', k::kF1}, "$     12.50", 2},
  };
  // Each case gets its own speaker and scope, so beeps from one case cannot count toward the next.
  for (const Typing& c : cases) {
    SCOPED_TRACE(c.name);
    platform::RecordingSpeaker speaker;
    platform::ServicesScope services{{.speaker = &speaker}};
    NumericEditor editor(*c.picture, c.start, c.mode);
    // Every key here, refused ones included, must keep editing going. Keys that end the field are
    // tested in EndingKeys.
    for (int key : c.keys) EXPECT_EQ(editor.key(key), EditResult::kContinue);
    EXPECT_EQ(editor.text(), c.expect_text);
    EXPECT_EQ(static_cast<int>(speaker.beeps().size()), c.beeps);
  }
}

// The "-" of a negative value stands just left of its digits while it is
// edited too; it stays while the digits are edited and goes with the whole
// number.
TEST(NumericEditor, TheSignOfANegativeValue) {
  // template_form moves the currency left and keeps the sign just before the digits. In the second
  // line the digits start at position 1, so the sign lands on position 0 even though that is the
  // currency's place.
  EXPECT_EQ(NumericEditor::template_form("    -$12.50", kPricePicture), "$    -12.50");
  EXPECT_EQ(NumericEditor::template_form("-$12,345.67", kPricePicture), "$-12,345.67");
  // A quantity has no currency, so only the sign is placed; here the text is already in that form.
  EXPECT_EQ(NumericEditor::template_form("     -5", kQuantityPicture), "     -5");
  struct Case {
    const char* name;
    const Picture* picture;
    const char* start;
    std::vector<int> keys;
    const char* expect_text;
    bool negative;
    int beeps;
  };
  // Every case starts in calculator mode, so the first digit typed without a moving key begins a
  // new, positive number.
  const Case cases[] = {
      {"entered as shown", &kQuantityPicture, "     -5", {}, "     -5", true, 0},
      {"a new number is positive", &kQuantityPicture, "     -5", {'7'}, "      7", false, 0},
      {"a digit overwritten left of the others",
       &kQuantityPicture,
       "     -5",
       {k::kLeft, '3'},
       "    -35",
       true,
       0},
      {"digits removed and typed again",
       &kQuantityPicture,
       "    -35",
       {k::kBackspace, k::kBackspace, '4'},
       "     -4",
       true,
       0},
      {"Ctrl-Home clears the sign too",
       &kQuantityPicture,
       "     -5",
       {k::kCtrlHome, '4'},
       "      4",
       false,
       0},
      {"Esc brings it back", &kQuantityPicture, "     -5", {'7', k::kEsc}, "     -5", true, 0},
      {"no room left: not drawn, still negative",
       &kQuantityPicture,
       "     -5",
       {k::kBackspace, '1', '2', '3', '4', '5', '6', '7'},
       "1234567",
       true,
       0},
      {"money: between the currency and the digits",
       &kPricePicture,
       "$    -12.50",
       {k::kEnd, '9'},
       "$    -12.59",
       true,
       0},
      {"money: a sign moving past a comma",
       &kPricePicture,
       "$   -123.00",
       {k::kLeft, k::kLeft, k::kLeft, '4'},
       "$ -4,123.00",
       true,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::RecordingSpeaker speaker;
    platform::ServicesScope services{{.speaker = &speaker}};
    // The mode is fixed at calculator for all sign cases.
    NumericEditor editor(*c.picture, c.start, Mode::kCalculator);
    for (int key : c.keys) EXPECT_EQ(editor.key(key), EditResult::kContinue);
    EXPECT_EQ(editor.text(), c.expect_text);
    EXPECT_EQ(editor.negative(), c.negative);
    EXPECT_EQ(static_cast<int>(speaker.beeps().size()), c.beeps);
  }
}

TEST(NumericEditor, EndingKeys) {
  platform::RecordingSpeaker speaker;
  platform::ServicesScope services{{.speaker = &speaker}};
  // Esc on an unchanged field leaves at once with kBack.
  NumericEditor unchanged(kQuantityPicture, "      5", Mode::kCalculator);
  EXPECT_EQ(unchanged.key(k::kEsc), EditResult::kBack);
  NumericEditor up(kQuantityPicture, "      5", Mode::kCalculator);
  // The changed text is thrown away by Up, which shows the entry text again.
  up.key('7');
  EXPECT_EQ(up.key(k::kUp), EditResult::kBack);
  EXPECT_EQ(up.text(), "      5");
  NumericEditor minus(kQuantityPicture, "      5", Mode::kCalculator);
  // The keypad minus ends the field forward and reports the sign as -1.
  EXPECT_EQ(minus.key(k::kKeypadMinus), EditResult::kForward);
  EXPECT_EQ(minus.sign(), -1);
  NumericEditor plus(kQuantityPicture, "      5", Mode::kCalculator);
  EXPECT_EQ(plus.key('+'), EditResult::kForward);
  EXPECT_EQ(plus.sign(), 1);
  EXPECT_EQ(NumericEditor(kQuantityPicture, "      5", Mode::kCalculator).key(k::kDown),
            EditResult::kForward);
}

// Entering values through a form's fields.
constexpr Item kItems[] = {
    stop_field(1, 1),
    entry_field(2, 2, kPricePicture, field_var(storage::INV_PURCH_PRICE), 0x07, 0x20, kNumericEntry),
    entry_field(3, 2, kQuantityPicture, field_var(storage::INV_QUANTITY), 0x07, 0x20, kNumericEntry),
    entry_field(4, 2, kShortDatePicture, field_var(storage::INV_DATE_PURCH), 0x07, 0x20, kNumericEntry),
};
// A 5 by 20 window is enough for the three fields on rows 2 to 4.
constexpr ScreenDef kScreen{.colour = 0x07, .rows = 5, .columns = 20, .items = kItems};

// ScreenWorld supplies the test keyboard, speaker and row_text used below.
class NumericFields : public ::testing::Test, public testing_world::ScreenWorld {
 protected:
  // The inventory record that the three fields store into.
  storage::Record& inv() { return storage::globals().record(storage::FileId::kInventory); }
  // Runs field n with the keys; returns LAST_KEY.
  int enter(int n, std::vector<int> keys) {
    // Keys are queued before the field runs, so ACCEPT reads them in order.
    for (int key : keys) keyboard.add({key});
    SELECT_FIELD(n);
    ACCEPT();
    // LAST_KEY tells which key ended the field; the tests use it to see that "-" or Up did.
    return LAST_KEY();
  }
};

TEST_F(NumericFields, StoredValues) {
  auto screen = OPEN_SCREEN(kScreen);
  // When 7 keys remain, none has been read yet, so the row shows the field as editing starts.
  keyboard.on_wait([this] {
    if (keyboard.keys_left() == 7) {
      EXPECT_EQ(row_text(2).substr(1, 11), "$      0.00");  // currency at the left
    }
  });
  enter(2, {'1', '2', '3', '.', '4', '5', k::kEnter});
  keyboard.on_wait(nullptr);
  EXPECT_DOUBLE_EQ(inv().get_decimal(storage::INV_PURCH_PRICE), 123.45);
  // After storing, the field is drawn formatted, with the currency next to the digits.
  EXPECT_EQ(row_text(2).substr(1, 11), "    $123.45");

  // "-" both ends the field and makes the value negative.
  EXPECT_EQ(enter(3, {'5', '-'}), '-');
  EXPECT_EQ(inv().get_decimal(storage::INV_QUANTITY), -5);
  EXPECT_EQ(row_text(3).substr(1, 7), "     -5");
  enter(3, {k::kEnter});  // unchanged: still negative
  EXPECT_EQ(inv().get_decimal(storage::INV_QUANTITY), -5);
  enter(3, {k::kLeft, '3', k::kEnter});  // a digit added keeps the sign
  EXPECT_EQ(inv().get_decimal(storage::INV_QUANTITY), -35);
  EXPECT_EQ(row_text(3).substr(1, 7), "    -35");
  // Backspace makes the entry no longer fresh, so the digits typed after it keep the sign. The
  // value is -1234567, and with no room on screen the row shows the '*' fill.
  enter(3, {k::kBackspace, k::kBackspace, '1', '2', '3', '4', '5', '6', '7', k::kEnter});
  EXPECT_EQ(inv().get_decimal(storage::INV_QUANTITY), -1234567);  // no room for the sign on screen
  EXPECT_EQ(row_text(3).substr(1, 7), "*******");
  // The first digit clears the old negative number, and "+" stores it positive.
  enter(3, {'5', k::kKeypadPlus});
  EXPECT_EQ(inv().get_decimal(storage::INV_QUANTITY), 5);
  EXPECT_EQ(row_text(3).substr(1, 7), "      5");
  enter(2, {'1', '2', '.', '5', '-'});
  EXPECT_DOUBLE_EQ(inv().get_decimal(storage::INV_PURCH_PRICE), -12.5);
  EXPECT_EQ(row_text(2).substr(1, 11), "    -$12.50");

  // The typed " 1/ 5/90" is stored as a day number and then drawn with a zero-padded day.
  enter(4, {'1', '/', '5', '/', '9', '0', k::kEnter});
  EXPECT_EQ(inv().get_long(storage::INV_DATE_PURCH), storage::day_number(1990, 1, 5));
  EXPECT_EQ(row_text(4).substr(1, 8), " 1/05/90");
  // A date field with every digit cleared stores 0.
  enter(4, {k::kCtrlHome, k::kEnter});  // emptied: no date
  EXPECT_EQ(inv().get_long(storage::INV_DATE_PURCH), 0);
  EXPECT_EQ(row_text(4).substr(1, 8), "  /  /  ");

  // Up and Esc-Esc leave without storing.
  inv().set_decimal(storage::INV_QUANTITY, 8);
  DISPLAY_FIELDS();
  // Up after a change leaves without storing. Esc then Esc restores the entry and then leaves, so
  // the quantity stays 8.
  enter(3, {'9', k::kUp, k::kEnter});
  enter(3, {'9', k::kEsc, k::kEsc, k::kEnter});
  EXPECT_EQ(inv().get_decimal(storage::INV_QUANTITY), 8);
}

// A date that does not exist is refused with the beep when the field is
// completed: the field goes on with the typed text, and the value stays.
TEST_F(NumericFields, ADateThatDoesNotExistIsRefused) {
  struct Case {
    std::vector<int> keys;
    std::string shown;
  };
  const Case cases[] = {
      {{'1', '3', '/', '1', '/', '2', '5'}, "13/ 1/25"},
      {{'2', '/', '3', '0', '/', '2', '5'}, " 2/30/25"},
      {{'2', '/', '2', '9', '/', '2', '5'}, " 2/29/25"},
      {{'1', '3', '3', '2', '8', '9'}, "13/32/89"},
  };
  const int32_t before = storage::day_number(1990, 1, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The known date is set before each case, so the check at the end shows that the refused date
    // never replaced it.
    inv().set_long(storage::INV_DATE_PURCH, before);
    auto screen = OPEN_SCREEN(kScreen);
    speaker.clear();
    std::string refused;  // the field at the wait after Enter
    keyboard.on_wait([&] {
      // With one key left, Enter has been read and refused, and Up is still waiting. This captures
      // the field as the refusal left it.
      if (keyboard.keys_left() == 1) refused = row_text(4).substr(1, 8);
    });
    std::vector<int> keys = c.keys;
    keys.push_back(k::kEnter);
    // Up leaves the field without storing, which ends the case.
    keys.push_back(k::kUp);  // leaves without storing
    EXPECT_EQ(enter(4, keys), k::kUp);
    keyboard.on_wait(nullptr);
    EXPECT_EQ(refused, c.shown);
    EXPECT_EQ(speaker.beeps().size(), 1u);
    EXPECT_EQ(inv().get_long(storage::INV_DATE_PURCH), before);
  }
}

TEST_F(NumericFields, UnchangedDatesFromTheYear2000OnKeepTheirValue) {
  for (int32_t day : {storage::day_number(2005, 1, 5), storage::day_number(2000, 2, 29)}) {
    inv().set_long(storage::INV_DATE_PURCH, day);
    auto screen = OPEN_SCREEN(kScreen);
    // Enter on an unchanged date must store the same day number.
    enter(4, {k::kEnter});
    EXPECT_EQ(inv().get_long(storage::INV_DATE_PURCH), day);
    // Writing the fields back again must not change the day either.
    UPDATE_FIELDS();
    EXPECT_EQ(inv().get_long(storage::INV_DATE_PURCH), day);
  }
}

}  // namespace
}  // namespace screen
