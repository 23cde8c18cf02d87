/*
 * Checks the layout fields that the picture constructors derive for each of the program's
 * pictures, digit stepping that skips literal characters, cutting and padding of text, formatting
 * and reading back by picture kind, and PictureVariable's running totals. Table cases stream their
 * name with each expectation, so a failure names the picture it came from.
 */
#include "screen/picture.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/picture_variable.h"
#include "screen/pictures.h"

namespace screen {
namespace {

TEST(Picture, LayoutsGiveTheirPositions) {
  struct Case {
    const char* name;
    const Picture* picture;
    int width, integer_digits, decimals, total_digits, units, point, first, last;
    bool editable;
    std::string empty;
  };
  // For price "$###,###.##": width 11, 6 integer and 2 decimal digits (8 in all), the units digit
  // at 7 just before the point at 8, digits spanning 1 to 10 after the "$". The empty template
  // blanks each digit position and keeps the literals.
  const Case cases[] = {
      {"product", &kProductNumberPicture, 6, 6, 0, 6, 5, 0, 0, 5, true, "      "},
      {"quantity", &kQuantityPicture, 7, 7, 0, 7, 6, 0, 0, 6, true, "       "},
      {"price", &kPricePicture, 11, 6, 2, 8, 7, 8, 1, 10, true, "$   ,   .  "},
      {"extended", &kExtendedPricePicture, 14, 8, 2, 10, 10, 11, 1, 13, true, "$  ,   ,   .  "},
      {"total", &kTotalValuePicture, 16, 10, 2, 12, 12, 13, 1, 15, true, "$    ,   ,   .  "},
      {"page", &kPageNumberPicture, 3, 3, 0, 3, 2, 0, 0, 2, true, "   "},
      {"vendors", &kVendorCountPicture, 7, 6, 0, 6, 6, 0, 0, 6, true, "   ,   "},
      {"short date", &kShortDatePicture, 8, 0, 0, 6, 7, 0, 0, 7, true, "  /  /  "},
      {"long date", &kLongDatePicture, 18, 0, 0, 6, 17, 0, 10, 17, false, "            ,     "},
      {"text", &kText12Picture, 12, 0, 0, 0, 0, 0, 0, 0, false, "            "},
  };
  for (const Case& c : cases) {
    const Picture& p = *c.picture;
    EXPECT_EQ(p.width, c.width) << c.name;
    EXPECT_EQ(p.integer_digits, c.integer_digits) << c.name;
    EXPECT_EQ(p.decimals, c.decimals) << c.name;
    EXPECT_EQ(p.total_digits, c.total_digits) << c.name;
    EXPECT_EQ(p.units_position, c.units) << c.name;
    EXPECT_EQ(p.decimal_point_position, c.point) << c.name;
    EXPECT_EQ(p.first_digit_position, c.first) << c.name;
    EXPECT_EQ(p.last_digit_position, c.last) << c.name;
    EXPECT_EQ(p.editable, c.editable) << c.name;
    EXPECT_EQ(empty_template(p), c.empty) << c.name;
  }
  // The currency sits at template position 0. Quantity has none, so its template is blanks only.
  EXPECT_EQ(kPricePicture.currency, "$");
  EXPECT_EQ(kPricePicture.currency_position, 0);
  EXPECT_EQ(kShortDatePicture.date_separator, '/');
  EXPECT_TRUE(kQuantityPicture.currency.empty());
}

// In price, position 4 is a comma, so the next digit after 3 is 5. The point at 8 is skipped from
// 7 to 9. 10 is the last digit and 1 the first, so stepping past either gives -1.
TEST(Picture, DigitPositionsSkipLiterals) {
  EXPECT_EQ(kPricePicture.next_digit_position(3), 5);
  EXPECT_EQ(kPricePicture.previous_digit_position(5), 3);
  EXPECT_EQ(kPricePicture.next_digit_position(7), 9);
  EXPECT_EQ(kPricePicture.next_digit_position(10), -1);
  EXPECT_EQ(kPricePicture.previous_digit_position(1), -1);
  // In "##/##/##" the separator at 2 is skipped, so 1 steps to 3.
  EXPECT_EQ(kShortDatePicture.next_digit_position(1), 3);
  EXPECT_FALSE(kText10Picture.is_digit_position(0));
}

// Text longer than the width is cut to it and shorter text is padded with blanks; reading keeps a
// leading blank.
TEST(Picture, TextIsCutOrPadded) {
  EXPECT_EQ(format_text("ABC", kText10Picture), "ABC       ");
  EXPECT_EQ(format_text("ABCDEFGHIJKL", kText10Picture), "ABCDEFGHIJ");
  EXPECT_EQ(format_text("", kText2Picture), "  ");
  EXPECT_EQ(read_text("ABCDEFGHIJKL", kText10Picture), "ABCDEFGHIJ");
  EXPECT_EQ(read_text(" AB", kText10Picture), " AB");
}

TEST(Picture, FormatsByKind) {
  EXPECT_EQ(format(69035, kShortDatePicture), " 1/01/90");
  // A negative date or one as large as 1e12 shows the empty template.
  EXPECT_EQ(format(-1, kShortDatePicture), "  /  /  ");
  EXPECT_EQ(format(1e12, kShortDatePicture), "  /  /  ");
  // A text picture shows a number as its plain text, padded.
  EXPECT_EQ(format(12.5, kText10Picture), "12.5      ");
  EXPECT_EQ(format(12.5, kPricePicture), "     $12.50");
  EXPECT_DOUBLE_EQ(read_back("     $12.50", kPricePicture), 12.5);
  EXPECT_DOUBLE_EQ(read_back(" 1/01/90", kShortDatePicture), 69035);
}

// The report totals: each addition reads the text back, so the sum is kept
// in cents, and an overflowed value counts as 0.
TEST(PictureVariable, AddsThroughItsText) {
  PictureVariable extended(kExtendedPricePicture);
  PictureVariable total(kTotalValuePicture);
  EXPECT_EQ(total.text(), "           $0.00");

  // 3 x 19.99 shows as 59.97; adding 2.68 makes 62.65.
  extended.assign(3 * 19.99);
  total.add(extended.value());
  extended.assign(2.675);  // stored as 2.68
  total.add(extended.value());
  // 1e8 needs nine integer digits and the picture has eight, so the field fills with asterisks,
  // which read back as 0.
  extended.assign(1e8);  // overflows and adds nothing
  EXPECT_EQ(extended.text(), std::string(14, '*'));
  total.add(extended.value());
  extended.assign(-2 * 10.005);  // a negative product shows its sign and lowers the total
  EXPECT_EQ(extended.text(), "       -$20.01");
  // 62.65 - 20.01 gives 42.64, and 42.64 - 100 then gives -57.36.
  total.add(extended.value());
  EXPECT_EQ(total.text(), "          $42.64");
  EXPECT_DOUBLE_EQ(total.value(), 42.64);
  total.add(-100);  // below 0: the total shows its sign, and reads back with it
  EXPECT_EQ(total.text(), "         -$57.36");
  EXPECT_DOUBLE_EQ(total.value(), -57.36);
  EXPECT_DOUBLE_EQ(read_number(total.text(), kTotalValuePicture), total.value());
  extended.assign(-10000000);  // the digits fill the picture: no room for the sign
  EXPECT_EQ(extended.text(), std::string(14, '*'));
  EXPECT_DOUBLE_EQ(extended.value(), 0);

  // 9999999999.99 + 0.005 rounds to 10^10, one digit too many for the 16-wide fill.
  total.assign(9999999999.99);
  total.add(0.005);
  EXPECT_EQ(total.text(), std::string(16, '*'));
  total.add(12.5);  // starts again from the overflow fill's 0
  EXPECT_EQ(total.text(), "          $12.50");

  PictureVariable vendors(kVendorCountPicture);
  EXPECT_EQ(vendors.text(), "      0");
  // 1234 single additions make the count show with its group comma.
  for (int i = 0; i < 1234; ++i) vendors.add(1);
  EXPECT_EQ(vendors.text(), "  1,234");
}

}  // namespace
}  // namespace screen
