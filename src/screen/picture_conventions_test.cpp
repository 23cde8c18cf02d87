// Pictures under local conventions: the same widths, the conventions'
// characters and date order, and reading back what they show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/conventions.h"
#include "platform/cp437.h"
#include "platform/services.h"
#include "screen/key_codes.h"
#include "screen/numeric_editor.h"
#include "screen/picture.h"
#include "screen/picture_variable.h"
#include "screen/pictures.h"
#include "screen/screen_test_world.h"
#include "storage/day_number.h"

namespace screen {
namespace {

using platform::DateOrder;

// Day first, decimal comma, and the euro, which code page 437 lacks.
constexpr platform::Conventions kEuro{.date_order = DateOrder::kDayMonthYear,
                                      .decimal = ',',
                                      .grouping = '.',
                                      .currency = U'\u20AC',
                                      .currency_byte = static_cast<char>(platform::kCurrencyStandIn)};

// A picture's text as the screen shows it.
std::string shown(const std::string& text) {
  std::string out;
  for (char c : text) platform::append_utf8(out, platform::shown_character(static_cast<uint8_t>(c)));
  return out;
}

class PictureConventions : public ::testing::Test, public testing_world::ScreenWorld {
 protected:
  void use(const platform::Conventions& c) {
    conventions_ = c;
    services().conventions = &conventions_;
  }

 private:
  platform::Conventions conventions_;
};

TEST_F(PictureConventions, NumbersAndMoney) {
  use(kEuro);
  struct Case {
    const Picture* picture;
    double value;
    std::string expected;  // as shown
    CurrencyPlacement placement = CurrencyPlacement::kFloating;
  };
  const std::vector<Case> cases = {
      {&kPricePicture, 1234.5, "  €1.234,50"},
      {&kPricePicture, 12.5, "     €12,50"},
      {&kPricePicture, 0, "      €0,00"},
      {&kPricePicture, 234.5, "    €234,50"},  // the currency on a grouping position
      {&kPricePicture, -25, "    -€25,00"},
      {&kPricePicture, 1000000, "***********"},
      {&kPricePicture, 12.5, "€     12,50", CurrencyPlacement::kTemplate},
      {&kExtendedPricePicture, 12345678.9, "€12.345.678,90"},
      {&kTotalValuePicture, 1234567890.12, "€1234.567.890,12"},
      {&kVendorCountPicture, 1234, "  1.234"},
      {&kQuantityPicture, 42, "     42"},
  };
  for (const Case& c : cases) {
    const std::string text = format_number(c.value, *c.picture, c.placement);
    EXPECT_EQ(shown(text), c.expected) << c.value;
    if (c.expected[0] != '*') {
      EXPECT_EQ(read_number(text, *c.picture), c.value) << c.expected;
    }
  }
  // The reports' route, from a DECIMAL's units, gives the same text.
  std::string text(kPricePicture.width, ' ');
  format_scaled_into(text.data(), 123450, 2, kPricePicture);
  EXPECT_EQ(shown(text), "  €1.234,50");
  // The euro is the stand-in byte in the text, one column wide.
  EXPECT_EQ(format_number(12.5, kPricePicture),
            "     \x0F"
            "12,50");
  EXPECT_EQ(shown(empty_template(kPricePicture)), "€   .   ,  ");

  // A picture variable reads its own text back to add to it.
  PictureVariable total(kTotalValuePicture);
  total.add(1234.5);
  total.add(0.25);
  EXPECT_EQ(shown(total.text()), "       €1.234,75");
}

TEST_F(PictureConventions, CurrencyCodePage437Has) {
  use({.decimal = ',', .grouping = '.', .currency = U'\u00A3', .currency_byte = '\x9C'});
  EXPECT_EQ(format_number(1234.5, kPricePicture),
            "  \x9C"
            "1.234,50");
  EXPECT_EQ(shown(format_number(1234.5, kPricePicture)), "  £1.234,50");
}

TEST_F(PictureConventions, DatesInEachOrder) {
  const int32_t christmas = storage::day_number(1989, 12, 25);
  const int32_t january = storage::day_number(1990, 1, 5);
  const int32_t y2005 = storage::day_number(2005, 1, 1);
  const int32_t october = storage::day_number(1989, 10, 5);
  struct Case {
    DateOrder order;
    int32_t day;
    std::string short_date;
    std::string long_date;
  };
  const std::vector<Case> cases = {
      {DateOrder::kMonthDayYear, christmas, "12/25/89", "December 25, 1989 "},
      {DateOrder::kDayMonthYear, christmas, "25/12/89", "25 December 1989  "},
      {DateOrder::kYearMonthDay, christmas, "89/12/25", "1989 December 25  "},
      {DateOrder::kMonthDayYear, january, " 1/05/90", "January 5, 1990   "},
      {DateOrder::kDayMonthYear, january, " 5/01/90", "5 January 1990    "},
      {DateOrder::kYearMonthDay, january, "90/01/05", "1990 January 5    "},
      {DateOrder::kYearMonthDay, y2005, "05/01/01", "2005 January 1    "},
      {DateOrder::kDayMonthYear, october, " 5/10/89", "5 October 1989    "},
  };
  for (const Case& c : cases) {
    use({.date_order = c.order});
    EXPECT_EQ(format_date(c.day, kShortDatePicture), c.short_date);
    EXPECT_EQ(format_date(c.day, kLongDatePicture), c.long_date);
    EXPECT_EQ(read_date(c.short_date, kShortDatePicture), c.day) << c.short_date;
    EXPECT_EQ(read_date(c.long_date, kLongDatePicture), c.day) << c.long_date;
  }
  // Typed as the order says, and refused when that date does not exist.
  use({.date_order = DateOrder::kDayMonthYear});
  EXPECT_EQ(read_date("14/12/26", kShortDatePicture), storage::day_number(2026, 12, 14));
  EXPECT_TRUE(is_refused_date("12/25/89", kShortDatePicture));  // no month 25
  EXPECT_TRUE(is_refused_date("30/2/26", kShortDatePicture));
  use({.date_order = DateOrder::kYearMonthDay});
  EXPECT_EQ(read_date("26/12/14", kShortDatePicture), storage::day_number(2026, 12, 14));
}

// The numeric editor types the conventions' decimal character and shows
// their grouping and currency while a price is typed.
TEST_F(PictureConventions, TypingAPrice) {
  use(kEuro);
  NumericEditor editor(kPricePicture,
                       NumericEditor::template_form(format_number(0, kPricePicture), kPricePicture),
                       NumericEditor::Mode::kCalculator);
  for (int key : {'1', '2', '3', '4', ',', '5'}) editor.key(key);
  EXPECT_EQ(shown(editor.text()), "€  1.234,5 ");
  EXPECT_EQ(read_number(editor.text(), kPricePicture), 1234.5);
  EXPECT_EQ(beeps(), 0);
}

}  // namespace
}  // namespace screen
