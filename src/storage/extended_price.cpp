/*
 * Multiplies a product record's quantity by its purchase price, each read exactly as an integer in
 * units of its last decimal place.
 */
#include "storage/extended_price.h"

#include "storage/field_storage.h"

namespace storage {

static_assert(kExtendedPriceDecimals == 2, "an extended price is kept in cents");

int64_t extended_price_cents(const uint8_t* product) {
  auto scaled = [&](const FieldDef& f) {
    return unpack_decimal_scaled(product + f.offset, f.digits, f.decimals);
  };
  // A product of two scaled values carries the sum of their decimal places, which is why the
  // header defines the extended price's decimals as that sum.
  return scaled(INV_QUANTITY) * scaled(INV_PURCH_PRICE);
}

}  // namespace storage
