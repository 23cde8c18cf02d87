/*
 * Tests the byte layouts of field values. It covers packed decimals written from text, from
 * doubles and from scaled integers, refused text, and reading a decimal back as a double, a scaled
 * integer and text. Random bytes, damaged nibbles included, must give the same number through the
 * scaled and text readers. Strings and longs are also tested. The packing helpers pre-fill their
 * buffers, so a byte that a packer does not write shows up in the result.
 */
#include "storage/field_storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace storage {
namespace {

std::vector<uint8_t> packed(int digits, int decimals, std::string_view text) {
  // Filling with 0xEE means a byte that pack_decimal skips shows as EE, rather than passing as a
  // correct zero.
  std::vector<uint8_t> out(static_cast<size_t>(decimal_length(digits, decimals)), 0xEE);
  EXPECT_TRUE(pack_decimal(out.data(), digits, decimals, text)) << text;
  return out;
}

std::vector<uint8_t> packed(int digits, int decimals, double value) {
  std::vector<uint8_t> out(static_cast<size_t>(decimal_length(digits, decimals)), 0xEE);
  pack_decimal(out.data(), digits, decimals, value);
  return out;
}

using Bytes = std::vector<uint8_t>;

TEST(FieldStorage, DecimalTextPacksToExactBytes) {
  struct Case {
    int digits, decimals;
    std::string_view text;
    Bytes bytes;
  };
  // Cases with one explanation each: " -1.25e3 " is -1250.00, so the nibbles are sign 8, then
  // 0001250 and 00, giving 80 00 12 50 00. For "9999999.995", rounding carries through all nine
  // places, and the carry out of the top is cut, leaving positive zero. With a huge exponent every
  // digit sits above the field, and with a huge negative one every digit sits below the rounding
  // place.
  const Case cases[] = {
      {7, 2, "12345.67", {0x00, 0x01, 0x23, 0x45, 0x67}},
      {7, 0, "-5", {0x80, 0x00, 0x00, 0x05}},
      {7, 0, "0", {0x00, 0x00, 0x00, 0x00}},
      {7, 2, "-0.004", {0x00, 0x00, 0x00, 0x00, 0x00}},  // below one unit: positive zero
      {7, 2, "0.005", {0x00, 0x00, 0x00, 0x00, 0x01}},   // half rounds up
      {7, 2, "-0.005", {0x80, 0x00, 0x00, 0x00, 0x01}},  // magnitude rounds up
      {7, 2, "2.675", {0x00, 0x00, 0x00, 0x02, 0x68}},
      {7, 2, "2.674999", {0x00, 0x00, 0x00, 0x02, 0x67}},
      {7, 0, "123456789", {0x03, 0x45, 0x67, 0x89}},          // keeps the 7 low-order digits
      {7, 0, "-10000000", {0x00, 0x00, 0x00, 0x00}},          // cut to zero: positive, not 80 00 00 00
      {7, 2, "9999999.995", {0x00, 0x00, 0x00, 0x00, 0x00}},  // the carry is cut too
      {3, 0, "999", {0x09, 0x99}},
      {3, 0, "1000", {0x00, 0x00}},
      {7, 2, " -1.25e3 ", {0x80, 0x00, 0x12, 0x50, 0x00}},
      {7, 2, "5E-3", {0x00, 0x00, 0x00, 0x00, 0x01}},
      {7, 2, ".5", {0x00, 0x00, 0x00, 0x00, 0x50}},
      {7, 2, "+7.", {0x00, 0x00, 0x00, 0x07, 0x00}},
      {7, 2, "1e999999999999999", {0x00, 0x00, 0x00, 0x00, 0x00}},
      {7, 2, "1e-999999999999999", {0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(packed(c.digits, c.decimals, c.text), c.bytes) << c.text;
}

TEST(FieldStorage, MalformedDecimalTextIsRefusedAndLeavesBytes) {
  // Each text fails a different rule: no mantissa digit ("", "-", ".", "e5"), a second point or a
  // stray character, an exponent with no digit, or text after the trailing blanks. The check fails
  // before anything is written, so the bytes stay EE.
  for (std::string_view text : {"", " ", "-", ".", "1.2.3", "12a", "1e", "1e+", "--1", "1 2", "e5"}) {
    Bytes out(5, 0xEE);
    EXPECT_FALSE(pack_decimal(out.data(), 7, 2, text)) << text;
    EXPECT_EQ(out, Bytes(5, 0xEE)) << text;
  }
}

TEST(FieldStorage, DoublesRoundFromTheirShortestText) {
  EXPECT_EQ(packed(7, 2, 2.675), (Bytes{0x00, 0x00, 0x00, 0x02, 0x68}));
  // The nearest double to 1.005 lies below it, but "%.15g" prints "1.005", which rounds half up to
  // 1.01; 1e-7 prints with an exponent and rounds to zero.
  EXPECT_EQ(packed(7, 2, 1.005), (Bytes{0x00, 0x00, 0x00, 0x01, 0x01}));
  EXPECT_EQ(packed(7, 2, -0.004), Bytes(5, 0));
  EXPECT_EQ(packed(7, 0, 123456789.0), (Bytes{0x03, 0x45, 0x67, 0x89}));
  EXPECT_EQ(packed(7, 2, 1e-7), Bytes(5, 0));
  EXPECT_EQ(packed(7, 2, std::nan("")), Bytes(5, 0));
}

TEST(FieldStorage, DecimalReadsBackAsDoubleScaledAndText) {
  Bytes b = packed(7, 2, "-12.5");
  EXPECT_DOUBLE_EQ(unpack_decimal(b.data(), 7, 2), -12.5);
  EXPECT_EQ(unpack_decimal_scaled(b.data(), 7, 2), -1250);
  EXPECT_EQ(unpack_decimal_text(b.data(), 7, 2), "-12.50");
  // Exact equality holds because from_chars reads "0.07" to the same nearest double that the
  // literal gives.
  EXPECT_EQ(unpack_decimal(packed(7, 2, "0.07").data(), 7, 2), 0.07);

  Bytes z(4, 0);
  EXPECT_EQ(unpack_decimal_text(z.data(), 7, 0), "0");
  EXPECT_EQ(unpack_decimal_text(Bytes(5, 0).data(), 7, 2), "0.00");
  // Only a set 0x80 bit in byte 0 marks a sign, and the text reader drops it when every digit is
  // zero.
  Bytes negative_zero{0x80, 0x00, 0x00, 0x00};  // never written, but read without a sign
  EXPECT_EQ(unpack_decimal_text(negative_zero.data(), 7, 0), "0");

  Bytes s(5);
  pack_decimal_scaled(s.data(), 7, 2, 1234567);
  EXPECT_EQ(s, (Bytes{0x00, 0x01, 0x23, 0x45, 0x67}));
  EXPECT_EQ(unpack_decimal_text(s.data(), 7, 2), "12345.67");
}

// The scaled value is the number the text shows, for every digit count,
// odd and even, and for bytes with damaged nibbles (which read as 9).
TEST(FieldStorage, ScaledValueIsTheNumberOfItsText) {
  std::mt19937 random(3);
  for (int total = 1; total <= kMaxScaledDigits; ++total) {
    for (int round = 0; round < 200; ++round) {
      // decimals runs from 0 to total, so fields with every decimal place are tried too.
      const int decimals = static_cast<int>(random() % (total + 1));
      Bytes b(static_cast<size_t>(total / 2 + 1));
      for (uint8_t& byte : b) byte = static_cast<uint8_t>(random());
      // 0x8F keeps the sign bit and the first digit but clears the three other sign-nibble bits;
      // the other half keep random bits there, which both readers must ignore.
      if (round % 2) b[0] &= 0x8F;  // half of them keep clean sign bits
      std::string text = unpack_decimal_text(b.data(), total - decimals, decimals);
      // Removing the point leaves the scaled value's digits: "-12.50" becomes "-1250" and "0.05"
      // becomes "005", which stoll reads as 5.
      std::erase(text, '.');
      EXPECT_EQ(unpack_decimal_scaled(b.data(), total - decimals, decimals), std::stoll(text))
          << total << " digits, " << decimals << " decimals";
    }
  }
}

// Packing a scaled integer gives the bytes of packing its exact text,
// including digits cut above the field and a cut that leaves only zeros.
TEST(FieldStorage, ScaledValuesPackAsTheirText) {
  struct Case {
    int digits, decimals;
    int64_t value;
  } cases[] = {{7, 2, 0},     {7, 2, 1},         {7, 2, -1}, {7, 2, 999999999},
               {7, 2, -1250}, {7, 0, 123456789}, {7, 0, -5}, {7, 0, -10000000},
               {3, 0, 1000},  {8, 1, -87654321}, {10, 2, 1}, {18, 0, 999999999999999999}};
  for (const Case& c : cases) {
    // The two buffers have different fills, so each packer must write every byte for the results
    // to match.
    Bytes scaled(static_cast<size_t>(decimal_length(c.digits, c.decimals)), 0xAA);
    Bytes text(scaled.size(), 0x55);
    pack_decimal_scaled(scaled.data(), c.digits, c.decimals, c.value);
    // The text form of value e-decimals is the same number: -1250 in (7,2) becomes "-1250e-2",
    // which is -12.50.
    ASSERT_TRUE(pack_decimal(text.data(), c.digits, c.decimals,
                             std::to_string(c.value) + "e-" + std::to_string(c.decimals)));
    EXPECT_EQ(scaled, text) << c.value << " in (" << c.digits << "," << c.decimals << ")";
  }
}

TEST(FieldStorage, StringsAndLongs) {
  Bytes s(5);
  pack_string(s.data(), 5, "AB");
  EXPECT_EQ(unpack_string(s.data(), 5), "AB   ");
  pack_string(s.data(), 5, "ABCDEFG");
  EXPECT_EQ(unpack_string(s.data(), 5), "ABCDE");

  Bytes l(4);
  // 36528 is 0x8EB0, stored low byte first; -2 is all ones except the lowest bit.
  pack_long(l.data(), 36528);
  EXPECT_EQ(l, (Bytes{0xB0, 0x8E, 0x00, 0x00}));
  pack_long(l.data(), -2);
  EXPECT_EQ(l, (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(unpack_long(l.data()), -2);
}

}  // namespace
}  // namespace storage
