#pragma once
// The extended price of a product: its quantity on hand times its purchase
// price. Every report of the stock value computes it here, exactly, in
// units of the price's last decimal place (cents): the printed inventory
// report, which then shows it through its picture, and invtool's stock
// reports, which show it whole whatever a picture could hold.

#include <cstdint>

#include "storage/catalogue.h"

namespace storage {

// Decimal places of an extended price: those of quantity and price together.
inline constexpr int kExtendedPriceDecimals = INV_QUANTITY.decimals + INV_PURCH_PRICE.decimals;

// Quantity times price of an INVENTRY.DAT record (its bytes as in the record
// buffer), in units of 10^-kExtendedPriceDecimals. The largest magnitude,
// 9,999,999 times 9,999,999.99, fits 64 bits with room to spare.
int64_t extended_price_cents(const uint8_t* product);

}  // namespace storage
