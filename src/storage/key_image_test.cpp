/*
 * Checks that key images order like their values under byte comparison and that the empty test
 * accepts only blanks and zeros. It covers packed decimals, case folding, big-endian LONG/SHORT
 * and multi-component keys.
 */
#include "storage/key_image.h"

#include <gtest/gtest.h>

#include "storage/key_test_support.h"

namespace storage {
namespace {

using key_test::product_image;
using key_test::product_record;
using key_test::text_image;

TEST(KeyImage, DecimalsSortNegativeBeforePositiveAndZeroIsEmpty) {
  // The product record keeps the sign in bit 7 of the first byte and the magnitude in the last, so
  // -5 is stored as 80 00 00 05.
  EXPECT_EQ(product_record(-5)[0], 0x80);
  EXPECT_EQ(product_record(-5)[3], 0x05);
  const long ordered[] = {-9999999, -2, -1, 1, 2, 10, 9999999};
  for (size_t i = 1; i < std::size(ordered); ++i)
    EXPECT_LT(product_image(ordered[i - 1]), product_image(ordered[i]))
        << ordered[i - 1] << " < " << ordered[i];
  // -1 (80 00 00 01) is inverted to 7F FF FF FE; 1 only gains the 0x80 bit.
  EXPECT_EQ(product_image(-1), (KeyImage{0x7F, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(product_image(1), (KeyImage{0x80, 0x00, 0x00, 0x01}));

  EXPECT_TRUE(key_image_is_empty(INV_PROD_NO, product_image(0)));
  EXPECT_TRUE(key_image_is_skipped(INV_PROD_NO, product_image(0)));
  EXPECT_FALSE(key_image_is_empty(INV_PROD_NO, product_image(-1)));
  EXPECT_FALSE(key_image_is_empty(INV_PROD_NO, product_image(1)));
}

TEST(KeyImage, LowerCaseLettersFoldOnlyInFoldingKeys) {
  // Only a..z change; accented and punctuation bytes stay as they are.
  EXPECT_EQ(text_image(INV_PROD_DESC, "Bolt m6 {x}\x82"), text_image(INV_PROD_DESC, "BOLT M6 {X}\x82"));
  // With only the duplicates flag the fold bit is clear, so the letters stay as written.
  KeyDef plain = INV_PROD_DESC;
  plain.flags = kKeyDuplicates;
  KeyImage kept = text_image(plain, "Bolt");
  EXPECT_EQ(std::string(kept.begin(), kept.begin() + 4), "Bolt");
  // The image keeps the full 30-byte width even for four bytes of text.
  EXPECT_EQ(kept.size(), 30u);
}

TEST(KeyImage, LongAndShortAreBigEndianWithTheSignFlipped) {
  static constexpr FieldDef kLong{FileId::kInventory, 1, FieldType::kLong, "TST:LONG", 0, 4, 0, 0};
  static constexpr FieldDef kShort{FileId::kInventory, 2, FieldType::kShort, "TST:SHORT", 4, 2, 0, 0};
  static constexpr KeyDef key{FileId::kInventory, 1, "TST:NUMS", kKeyDuplicates, 6, 2, {&kLong, &kShort}};
  auto image = [](int32_t l, int16_t s) {
    uint8_t rec[6];
    std::memcpy(rec, &l, 4);  // records are little-endian
    std::memcpy(rec + 4, &s, 2);
    return key_image(key, rec);
  };
  // LONG 1 becomes 80 00 00 01 and SHORT -1 becomes 7F FF.
  EXPECT_EQ(image(1, -1), (KeyImage{0x80, 0, 0, 1, 0x7F, 0xFF}));
  EXPECT_LT(image(-70000, 5), image(-1, 5));
  EXPECT_LT(image(-1, 5), image(0, -3));
  EXPECT_LT(image(0, -3), image(0, 3));
  EXPECT_TRUE(key_image_is_empty(key, image(0, 0)));
  // INT32_MIN reverses to 80 00 00 00 and the flipped sign bit makes it 00 00 00 00. Its first
  // byte is 0x00 rather than 0x80, so it is not zero.
  EXPECT_FALSE(key_image_is_empty(key, image(INT32_MIN, 0)));
  EXPECT_FALSE(key_image_is_empty(key, image(0, 1)));
}

TEST(KeyImage, EmptyWhenEveryComponentIsEmpty) {
  std::vector<uint8_t> vendor(VENDORS.record_length, ' ');
  EXPECT_TRUE(key_image_is_empty(VEN_CONTACT, key_image(VEN_CONTACT, vendor.data())));
  // The image becomes non-empty only if this field is one of VEN_CONTACT's components.
  vendor[VEN_VENDOR_FIRST.offset] = 'a';
  EXPECT_FALSE(key_image_is_empty(VEN_CONTACT, key_image(VEN_CONTACT, vendor.data())));
}

}  // namespace
}  // namespace storage
