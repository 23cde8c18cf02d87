#pragma once
// How field values are stored in a record, byte for byte.
//
//   STRING(n)     n bytes, the text left-aligned and padded with blanks; no
//                 terminator, no length byte.
//   LONG          4 bytes, 32-bit two's complement, little-endian.
//   DECIMAL(d,p)  packed decimal in (d + p) / 2 + 1 bytes, high nibble first:
//                 nibble 0 is the sign (0 positive, 8 negative), then the d
//                 integer digits, most significant first, then the p decimal
//                 digits; when d + p is even the last nibble is unused and 0.
//                 12345.67 in DECIMAL(7,2) is 00 01 23 45 67; -5 in
//                 DECIMAL(7,0) is 80 00 00 05; zero is all zero bytes.
//
// Storing into a DECIMAL rounds the magnitude half up at the last decimal
// place, then keeps only the d low-order integer digits. A value whose kept
// digits are all zero is stored as positive zero (all zero bytes), whether it
// was tiny (-0.004 in DECIMAL(7,2)) or lost its digits to the cut
// (-10000000 in DECIMAL(7,0)): there is no negative zero.

#include <cstdint>
#include <string>
#include <string_view>

namespace storage {

// Bytes taken by a DECIMAL(digits, decimals).
constexpr int decimal_length(int digits, int decimals) { return (digits + decimals) / 2 + 1; }

// Largest digits + decimals handled by the scaled-integer functions.
inline constexpr int kMaxScaledDigits = 18;

// ---- STRING -----------------------------------------------------------------
// Writes text into length bytes, cut to length or padded with blanks.
void pack_string(uint8_t* out, int length, std::string_view text);
// The stored bytes as they are, trailing blanks included.
std::string unpack_string(const uint8_t* in, int length);

// ---- LONG -------------------------------------------------------------------
void pack_long(uint8_t* out, int32_t value);
int32_t unpack_long(const uint8_t* in);

// ---- DECIMAL ----------------------------------------------------------------
// Stores a number given as exact decimal text: optional blanks, optional sign,
// digits with an optional point ("-12.5", ".5", "7."), optional exponent
// ("1.25e3", "5E-3"), optional blanks. Returns false and leaves out unchanged
// when the text is not such a number.
bool pack_decimal(uint8_t* out, int digits, int decimals, std::string_view text);

// Stores a double: it is first written with 15 significant digits ("%.15g")
// and that text is rounded exactly, so 2.675 is stored as 2.68 in
// DECIMAL(7,2) although the nearest double lies below 2.675. A NaN or an
// infinity is stored as zero.
void pack_decimal(uint8_t* out, int digits, int decimals, double value);

// Stores value / 10^decimals exactly (value is the number in units of the last
// place); digits + decimals must not exceed kMaxScaledDigits.
void pack_decimal_scaled(uint8_t* out, int digits, int decimals, int64_t value);

double unpack_decimal(const uint8_t* in, int digits, int decimals);
// The stored number in units of the last place: 12.5 in DECIMAL(7,2) is 1250.
// digits + decimals must not exceed kMaxScaledDigits.
int64_t unpack_decimal_scaled(const uint8_t* in, int digits, int decimals);
// The stored number as text with exactly `decimals` places and no leading
// zeros: "-12.50", "0.00", "3456789".
std::string unpack_decimal_text(const uint8_t* in, int digits, int decimals);

}  // namespace storage
