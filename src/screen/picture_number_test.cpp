#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "screen/picture.h"
#include "screen/pictures.h"

namespace screen {
namespace {

std::string stars(int n) { return std::string(static_cast<size_t>(n), '*'); }

TEST(NumericPicture, FormatsValues) {
  struct Case {
    const Picture* picture;
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {&kPricePicture, 1234.5, "  $1,234.50"},
      {&kPricePicture, 12.5, "     $12.50"},
      {&kPricePicture, 123.4, "    $123.40"},
      {&kPricePicture, 123456, "$123,456.00"},
      {&kPricePicture, 0, "      $0.00"},
      {&kPricePicture, 0.5, "      $0.50"},
      {&kPricePicture, 0.005, "      $0.01"},
      {&kPricePicture, 2.675, "      $2.68"},  // 267.49999... as a binary product
      {&kPricePicture, 1.005, "      $1.01"},
      {&kPricePicture, 3 * 19.99, "     $59.97"},
      {&kPricePicture, 9.995, "     $10.00"},  // carry adds an integer digit
      {&kPricePicture, 1e-20, "      $0.00"},  // exponent form of a tiny value
      {&kPricePicture, 1.5e5, "$150,000.00"},
      {&kPricePicture, 999999.994, "$999,999.99"},
      {&kPricePicture, 999999.995, stars(11)},
      {&kPricePicture, 1000000, stars(11)},
      {&kPricePicture, 1e300, stars(11)},
      {&kPricePicture, std::numeric_limits<double>::infinity(), stars(11)},
      {&kPricePicture, std::nan(""), stars(11)},
      {&kProductNumberPicture, 42, "    42"},
      {&kProductNumberPicture, 999999, "999999"},
      {&kProductNumberPicture, 1234567, stars(6)},
      {&kProductNumberPicture, 0.5, "     1"},
      {&kProductNumberPicture, 0.49, "     0"},
      {&kQuantityPicture, 0, "      0"},
      {&kExtendedPricePicture, 12345.678, "    $12,345.68"},
      {&kExtendedPricePicture, 99999999.994, "$99,999,999.99"},
      {&kExtendedPricePicture, 99999999.995, stars(14)},
      {&kTotalValuePicture, 1234567890.12, "$1234,567,890.12"},
      {&kTotalValuePicture, 1234567.5, "   $1,234,567.50"},
      {&kTotalValuePicture, 0, "           $0.00"},
      {&kTotalValuePicture, 9999999999.995, stars(16)},
      {&kPageNumberPicture, 1, "  1"},
      {&kPageNumberPicture, 999, "999"},
      {&kPageNumberPicture, 1000, "***"},
      {&kVendorCountPicture, 0, "      0"},
      {&kVendorCountPicture, 100, "    100"},
      {&kVendorCountPicture, 1234, "  1,234"},
      {&kVendorCountPicture, 999999, "999,999"},
      {&kVendorCountPicture, 1000000, stars(7)},
  };
  for (const Case& c : cases) EXPECT_EQ(format_number(c.value, *c.picture), c.expected) << c.value;
}

// Doubles from 1 up to 10^14 are rounded to their 14 significant digits in
// integers, without writing their text; the digits must be those of their
// "%.14g" text, ties going to the even digit as printf's do.
TEST(NumericPicture, DoublesShowTheDigitsOfTheirFourteenDigitText) {
  // 14 integer and 13 decimal positions show all 14 digits of any of them.
  constexpr Picture wide = numeric_picture("##############.#############");
  auto as_printed = [&](double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14g", value);
    int64_t units = 0;
    int decimals = -1;
    for (const char* c = text; *c; ++c) {
      if (*c == '.') {
        decimals = 0;
      } else {
        units = units * 10 + (*c - '0');
        if (decimals >= 0) ++decimals;
      }
    }
    std::string out(wide.width, ' ');
    format_scaled_into(out.data(), units, decimals < 0 ? 0 : decimals, wide);
    return out;
  };
  const double ties[] = {12345678901234.5,
                         12345678901235.5,
                         99999999999998.5,
                         1234567890123.25,
                         1234567890123.75,
                         1.5,
                         2.675,
                         1.005};
  for (double value : ties) EXPECT_EQ(format_number(value, wide), as_printed(value)) << value;
  EXPECT_EQ(format_number(99999999999999.5, wide), stars(wide.width));  // rounds up to 10^14

  uint64_t seed = 987654321;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // A random mantissa at a random binary exponent from 0 to 45 (below 10^14).
    const uint64_t exponent = 1023 + (seed >> 58) % 46;
    const double value = std::bit_cast<double>(exponent << 52 | (seed >> 6 & ((uint64_t{1} << 52) - 1)));
    ASSERT_EQ(format_number(value, wide), as_printed(value)) << value;
    // Negated: the same digits with the sign just left of them, when it fits.
    std::string negated = as_printed(value / 7);
    const size_t first = negated.find_first_not_of(' ');
    if (first == 0)
      negated = stars(wide.width);
    else if (negated.find_first_not_of("0. ") != std::string::npos)
      negated[first - 1] = '-';
    ASSERT_EQ(format_number(-value / 7, wide), negated) << value / 7;
  }
}

// Pictures of up to 18 digits are filled in integer arithmetic, wider ones
// from digit strings: the two must place the same digits. The wide picture
// has three more integer digits in front of the narrow one's layout, so
// what fits the narrow one shows alike, three blanks further right.
TEST(NumericPicture, NarrowAndWidePicturesShowTheSameDigits) {
  constexpr Picture narrow = numeric_picture("$##,###,###,###,###.##");   // 16 digits
  constexpr Picture wide = numeric_picture("$#####,###,###,###,###.##");  // 19 digits
  auto expect_alike = [&](const std::string& in_narrow, const std::string& in_wide) {
    if (in_narrow == stars(narrow.width)) return;  // too wide for the narrow one
    ASSERT_EQ(in_wide, "   " + in_narrow);
  };
  uint64_t seed = 24680;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint64_t exponent = 1023 + (seed >> 58) % 46;
    const double value = std::bit_cast<double>(exponent << 52 | (seed >> 6 & ((uint64_t{1} << 52) - 1)));
    for (double v : {value, value / 1000, value / 1e6})
      expect_alike(format_number(v, narrow), format_number(v, wide));
    // Stored decimals: any digits, up to 18 places.
    const auto units = static_cast<int64_t>(seed >> 7) % 1000000000000000000;
    const int decimals = static_cast<int>(seed >> 3 & 15) + static_cast<int>(seed & 3);
    std::string in_narrow(narrow.width, ' ');
    std::string in_wide(wide.width, ' ');
    format_scaled_into(in_narrow.data(), units, decimals, narrow);
    format_scaled_into(in_wide.data(), units, decimals, wide);
    expect_alike(in_narrow, in_wide);
  }
  EXPECT_EQ(format_integer(0, narrow), "                 $0.00");
  EXPECT_EQ(format_integer(0, wide), "                    $0.00");
}

// A negative value shows a "-" immediately left of its first digit, or of
// the floating currency; where the picture leaves no room for it, the
// picture's asterisks. A value that rounds to 0 shows no sign.
TEST(NumericPicture, NegativeValuesShowASignLeftOfTheirDigits) {
  struct Case {
    const Picture* picture;
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {&kQuantityPicture, -5, "     -5"},
      {&kQuantityPicture, -2, "     -2"},
      {&kQuantityPicture, -123456, "-123456"},
      {&kQuantityPicture, -1234567, stars(7)},  // the digits fill the picture
      {&kQuantityPicture, -0.4, "      0"},     // rounds to 0
      {&kQuantityPicture, -0.5, "     -1"},
      {&kProductNumberPicture, -42, "   -42"},
      {&kPricePicture, -12.5, "    -$12.50"},
      {&kPricePicture, -0.5, "     -$0.50"},
      {&kPricePicture, -0.004, "      $0.00"},
      {&kPricePicture, -1234.5, " -$1,234.50"},
      {&kPricePicture, -12345.67, "-$12,345.67"},  // the sign where the template's currency was
      {&kPricePicture, -123456.78, stars(11)},
      {&kExtendedPricePicture, -25, "       -$25.00"},
      {&kExtendedPricePicture, -9999999.99, "-$9,999,999.99"},
      {&kExtendedPricePicture, -10000000, stars(14)},
      {&kTotalValuePicture, -123456789.12, "-$123,456,789.12"},
      {&kTotalValuePicture, -1234567890.12, stars(16)},
      {&kVendorCountPicture, -1234, " -1,234"},
      {&kVendorCountPicture, -12345, "-12,345"},
      {&kVendorCountPicture, -123456, stars(7)},
      {&kPageNumberPicture, -7, " -7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_number(c.value, *c.picture), c.expected) << c.value;
    // Stored units and integers take the integer route to the same text.
    if (c.picture->decimals == 2 && std::fabs(c.value) < 1e9) {
      std::string scaled(c.picture->width, ' ');
      format_scaled_into(scaled.data(), std::llround(c.value * 100), 2, *c.picture);
      EXPECT_EQ(scaled, c.expected) << c.value;
    }
    if (c.value == std::trunc(c.value)) {
      EXPECT_EQ(format_integer(static_cast<int64_t>(c.value), *c.picture), c.expected) << c.value;
    }
    // What shows reads back as itself, sign included.
    if (c.expected != stars(c.picture->width)) {
      const double scale = std::pow(10.0, c.picture->decimals);
      EXPECT_DOUBLE_EQ(read_number(c.expected, *c.picture), std::round(c.value * scale) / scale)
          << c.expected;
    }
  }
  // Through a picture wider than the integer route takes.
  constexpr Picture wide = numeric_picture("$#####,###,###,###,###.##");
  EXPECT_EQ(format_number(-1234.5, wide), std::string(15, ' ') + "-$1,234.50");
  EXPECT_EQ(format_number(-0.001, wide), std::string(20, ' ') + "$0.00");
  // While a money field is edited the currency keeps its place and the sign
  // stands between it and the digits.
  EXPECT_EQ(format_number(-12.5, kPricePicture, CurrencyPlacement::kTemplate), "$    -12.50");
  EXPECT_EQ(format_number(-12345.67, kPricePicture, CurrencyPlacement::kTemplate), "$-12,345.67");
  EXPECT_EQ(format_number(-123456.78, kPricePicture, CurrencyPlacement::kTemplate), stars(11));
}

TEST(NumericPicture, IntegersAreWrittenExactly) {
  EXPECT_EQ(format_integer(123456, kProductNumberPicture), "123456");
  EXPECT_EQ(format_integer(1234567890, kTotalValuePicture), "$1234,567,890.00");
  EXPECT_EQ(format_integer(std::numeric_limits<int64_t>::min(), kTotalValuePicture), stars(16));
}

TEST(NumericPicture, CurrencyStaysAtItsTemplatePositionWhileEditing) {
  EXPECT_EQ(format_number(12.5, kPricePicture, CurrencyPlacement::kTemplate), "$     12.50");
  EXPECT_EQ(format_number(0, kPricePicture, CurrencyPlacement::kTemplate), "$      0.00");
  EXPECT_EQ(format_number(1234.5, kPricePicture, CurrencyPlacement::kTemplate), "$  1,234.50");
  EXPECT_EQ(format_number(1e6, kPricePicture, CurrencyPlacement::kTemplate), stars(11));
}

TEST(NumericPicture, BlankWhenZeroAndBelowOneWithoutRoom) {
  constexpr Picture blank_zero = numeric_picture("##.##", true);
  EXPECT_EQ(format_number(0, blank_zero), "     ");
  EXPECT_EQ(format_number(0.001, blank_zero), " 0.00");
  // Below one, the units 0 and the currency must both fit left of the point.
  constexpr Picture tight = numeric_picture("$.##");
  EXPECT_EQ(format_number(0.5, tight), "****");
  EXPECT_EQ(format_number(0.5, numeric_picture("#.##")), "0.50");
}

TEST(NumericPicture, ReadsBack) {
  struct Case {
    const Picture* picture;
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {&kPricePicture, "  $1,234.50", 1234.5},
      {&kPricePicture, "      $0.01", 0.01},
      {&kPricePicture, "$     12.50", 12.5},
      {&kPricePicture, "     -12.50", -12.5},
      {&kPricePicture, stars(11), 0},
      {&kPricePicture, "", 0},
      {&kProductNumberPicture, "    42", 42},
      {&kProductNumberPicture, "  4 2 ", 4020},  // a blank digit counts as 0
      {&kQuantityPicture, "     (5", -5},
      {&kTotalValuePicture, "$1234,567,890.12", 1234567890.12},
      {&kVendorCountPicture, "  1,234", 1234},
      {&kVendorCountPicture, "  1-234", -1234},
      {&kPricePicture, "-$12,345.67", -12345.67},  // a sign in the currency's template position
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(read_number(c.text, *c.picture), c.expected) << c.text;
}

TEST(NumericPicture, EveryShownValueReadsBackToItself) {
  const Picture* pictures[] = {&kProductNumberPicture, &kQuantityPicture,   &kPricePicture,
                               &kExtendedPricePicture, &kTotalValuePicture, &kPageNumberPicture,
                               &kVendorCountPicture};
  uint64_t seed = 12345;
  for (const Picture* p : pictures) {
    const double scale = std::pow(10.0, p->decimals);
    const auto limit = static_cast<uint64_t>(std::pow(10.0, p->total_digits));
    for (int i = 0; i < 5000; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      // Spread the magnitudes: cut the random number to a random digit count.
      const auto digits = static_cast<int>((seed >> 8) % (p->total_digits + 1));
      const uint64_t units = (seed >> 20) % limit % static_cast<uint64_t>(std::pow(10.0, digits) + 0.5);
      const double value = static_cast<double>(units) / scale;
      const std::string text = format_number(value, *p);
      ASSERT_EQ(text.size(), p->width);
      ASSERT_DOUBLE_EQ(read_number(text, *p), value) << text;
      // Negative: itself, unless the sign found no room.
      const std::string negative = format_number(-value, *p);
      ASSERT_EQ(negative.size(), p->width);
      if (text[0] == ' ') {
        ASSERT_NE(negative, stars(p->width)) << text;
      }
      if (negative != stars(p->width)) {
        ASSERT_DOUBLE_EQ(read_number(negative, *p), -value) << negative;
      }
    }
  }
}

}  // namespace
}  // namespace screen
