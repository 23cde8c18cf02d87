#include "storage/text_search.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/key_image.h"
#include "storage/record.h"

namespace storage {
namespace {

// One text in one field: letters a..z in either case, anything else byte
// for byte, blanks included, within the field only.
TEST(TextSearch, FindsTheTextInsideOneFieldComparedAsTheKeysCompare) {
  struct Case {
    const char* text;
    const char* desc1;
    const char* desc2;
    bool found;
  };
  const Case cases[] = {
      {"bolt", "HEX BOLT M8", "", true},
      {"BOLT", "hex bolt m8", "", true},
      {"28 mm", "Tyre 28 mm", "", true},
      {"28 mm", "Tyre 28mm", "", false},
      {"gr\x94\xE1"
       "e l",
       "Gr\x94\xE1"
       "e L",
       "", true},  // Größe L: ö and ß as typed, L either case
      {"gr\x99\xE1"
       "e",
       "Gr\x94\xE1"
       "e L",
       "", false},                                         // Ö is not ö: the keys keep accents apart
      {"m8", "", "M8", true},                              // any text field
      {"m8 x", "BOLT M8", "X", false},                     // never across two fields
      {"29", "123456789012345678901234567829", "", true},  // at the field's very end
      {"", "anything", "", false},                         // an empty text finds nothing
      {"long text", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Record r(INVENTRY);
    r.set_string(INV_PROD_DESC1, c.desc1);
    r.set_string(INV_PROD_DESC2, c.desc2);
    const TextSearch search(c.text);
    const FieldDef* field = search.first_field(INVENTRY, r.bytes().data());
    EXPECT_EQ(field != nullptr, c.found);
  }
}

// The first text field in declaration order that holds the text, numbers
// never (a product number's bytes are no text).
TEST(TextSearch, FirstFieldIsTheFirstTextFieldHoldingTheText) {
  Record r(VENDORS);
  r.set_string(VEN_VENDOR_CITY, "Berlin");
  r.set_string(VEN_VENDOR_PHONE, "030 Berlin");
  EXPECT_EQ(TextSearch("berlin").first_field(VENDORS, r.bytes().data()), &VEN_VENDOR_CITY);
  r.set_string(VEN_VENDOR_CITY, "");
  EXPECT_EQ(TextSearch("berlin").first_field(VENDORS, r.bytes().data()), &VEN_VENDOR_PHONE);

  Record p(INVENTRY);
  p.set_decimal(INV_PRODUCT_NO, 4242);  // packed 0x00 0x00 0x42 0x42: "BB" in its bytes
  EXPECT_EQ(TextSearch("BB").first_field(INVENTRY, p.bytes().data()), nullptr);
}

// Every pair of bytes (but the blank) matches exactly when the case-folding key gives them
// the same image: the search asks the keys' rule, it has none of its own.
TEST(TextSearch, OneCharacterMatchesExactlyWhenTheKeyImagesAgree) {
  for (int typed = 1; typed < 256; ++typed) {
    if (typed == ' ') continue;  // the field's padding holds blanks
    for (int stored = 1; stored < 256; ++stored) {
      Record a(CATEGORY), b(CATEGORY);
      a.set_string(CAT_CATEGORY, std::string(1, static_cast<char>(typed)));
      b.set_string(CAT_CATEGORY, std::string(1, static_cast<char>(stored)));
      const bool same_image =
          key_image(CAT_CAT_NAME, a.bytes().data()) == key_image(CAT_CAT_NAME, b.bytes().data());
      const bool found =
          TextSearch(std::string(1, static_cast<char>(typed))).field_holds(CAT_CATEGORY, b.bytes().data());
      if (found != same_image) FAIL() << "typed " << typed << ", stored " << stored;
    }
  }
}

}  // namespace
}  // namespace storage
