#pragma once
// The product form's lookups. A product names its category, its vendor and
// its storage location by a value of another file: the form puts the
// product's field into that file's key field (cut or padded to its width)
// and looks it up by that file's key, so case does not matter and a blank
// value is never on file (an empty value has no key entry). A product whose
// value is not found there names something that is not on file. invtool's
// import refuses such rows and its check warns of such products by this same
// rule.

#include <array>
#include <cstdint>

#include "storage/catalogue.h"
#include "storage/key_image.h"

namespace storage {

struct ProductLookup {
  const FieldDef* field;      // the product's field
  const KeyDef* key;          // the key it is looked up by
  const FieldDef* key_field;  // that key's field, which receives the value
};

inline constexpr std::array<ProductLookup, 3> PRODUCT_LOOKUPS = {{
    {&INV_CATEGORY, &CAT_CAT_NAME, &CAT_CATEGORY},
    {&INV_VENDOR, &VEN_NAME, &VEN_VENDOR_NAME},
    {&INV_LOCATION, &LOC_LOCATE, &LOC_LOCATION},
}};

// Writes into `image` (lookup.key->length bytes) the key image the lookup
// searches for the product record `product`; false when that image is empty,
// which is never on file.
bool lookup_image(const ProductLookup& lookup, const uint8_t* product, uint8_t* image);

}  // namespace storage
