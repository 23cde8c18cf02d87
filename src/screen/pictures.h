#pragma once
// The pictures of this program, by the place they are used. The same data
// field is shown through the same picture on every screen and report.

#include "screen/picture.h"

namespace screen {

// INV:PRODUCT_NO in the tables, the inventory form and the inventory reports.
inline constexpr Picture kProductNumberPicture = numeric_picture("######");
// INV:QUANTITY.
inline constexpr Picture kQuantityPicture = numeric_picture("#######");
// INV:PURCH_PRICE.
inline constexpr Picture kPricePicture = numeric_picture("$###,###.##");
// Quantity times price, in the description table and the product-number report.
inline constexpr Picture kExtendedPricePicture = numeric_picture("$##,###,###.##");
// The inventory total value. Its leading group has four digits, so a
// ten-digit value prints as $1234,567,890.12.
inline constexpr Picture kTotalValuePicture = numeric_picture("$####,###,###.##");
// The page number of every report.
inline constexpr Picture kPageNumberPicture = numeric_picture("###");
// The number of vendors in the vendor report.
inline constexpr Picture kVendorCountPicture = numeric_picture("###,###");

// INV:DATE_PURCH: month without leading zero, two-digit day and year.
inline constexpr Picture kShortDatePicture = date_picture(DateFormat::kShort, "##/##/##");
// The report date: month name, day, four-digit year, left-aligned.
inline constexpr Picture kLongDatePicture = date_picture(DateFormat::kLong, "          ##, ####");

// The string entry fields of the update forms, one picture per width.
inline constexpr Picture kText2Picture = text_picture(2);
inline constexpr Picture kText10Picture = text_picture(10);
inline constexpr Picture kText12Picture = text_picture(12);
inline constexpr Picture kText14Picture = text_picture(14);
inline constexpr Picture kText16Picture = text_picture(16);
inline constexpr Picture kText20Picture = text_picture(20);
inline constexpr Picture kText30Picture = text_picture(30);

}  // namespace screen
