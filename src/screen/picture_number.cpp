// Numeric pictures: value to text and text back to value.
//
// A report formats several numbers for every record, so the text is
// written into the caller's buffer without allocating, by one of two
// routes that place the same digits:
//   - in integer arithmetic (Scaled): an integer or a DECIMAL's units as
//     they are, a double from 1 to 10^14 rounded exactly to its 14
//     significant digits; for pictures of up to 18 digits;
//   - from a digit string (Digits): any other double from its "%.14g" text,
//     and any value through a wider picture.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "screen/picture.h"

namespace screen {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number as its sign, its significant digits and the place of its
// decimal point: the value is 0.d1d2d3... times 10^point. Zero holds no
// digit.
struct Digits {
  // Enough for an int64 (19 digits) and a double's text (at most 17).
  static constexpr int kCapacity = 24;
  char digits[kCapacity];
  int size = 0;    // significant digits held, the first non-zero
  long point = 0;  // integer digits when positive; minus the zeros after the point when not
  bool negative = false;

  // The digit string the rounding works on: max(point, 0) integer digits,
  // then the fraction (its leading zeros included), padded with zeros.
  char at(long i) const {
    const long k = i + std::min(0L, point);
    return k >= 0 && k < size ? digits[k] : '0';
  }
  // Writes the first `count` digits of that string.
  void write(char* out, long count) const {
    const long zeros = std::min(count, std::max(0L, -point));
    const long held = std::min(static_cast<long>(size), count - zeros);
    std::memset(out, '0', static_cast<size_t>(zeros));
    std::memcpy(out + zeros, digits, static_cast<size_t>(held));
    std::memset(out + zeros + held, '0', static_cast<size_t>(count - zeros - held));
  }
  long integer_digits() const { return std::max(0L, point); }
};

// Splits a decimal text ("-12.5", "1.5e-07", "42") into its sign and
// digits. An exponent shifts the decimal point. Significant digits beyond
// Digits::kCapacity (never given here) are dropped.
Digits split(std::string_view text) {
  Digits d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  long read = 0;           // mantissa digits read
  long leading_zeros = 0;  // of them, zeros before the first significant digit
  long point = -1;         // mantissa digits before the point
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      ++read;
      if (d.size == 0 && c == '0') {
        ++leading_zeros;
      } else if (d.size < Digits::kCapacity) {
        d.digits[d.size++] = c;
      }
    } else if (c == '.' && point < 0) {
      point = read;
    } else {
      break;
    }
  }
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
    for (; i < text.size() && is_digit(text[i]); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    if (minus) exponent = -exponent;
  }
  d.point = d.size == 0 ? 0 : (point < 0 ? read : point) + exponent - leading_zeros;
  return d;
}

// A number as its sign and its magnitude in units of its last place:
// units / 10^decimals.
struct Scaled {
  uint64_t units = 0;
  int decimals = 0;
  bool negative = false;
};

Scaled scaled_of(int64_t units, int decimals) {
  return {units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units), decimals, units < 0};
}

constexpr uint64_t kPowersOfTenExactly[] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000,
                                            10000000000000000,
                                            100000000000000000,
                                            1000000000000000000,
                                            10000000000000000000u};

// The number of decimal digits of a positive integer.
int digit_count(uint64_t value) {
  const int guess = static_cast<int>(std::bit_width(value) * 1233 >> 12);  // log10 from log2, or one less
  return guess + (value >= kPowersOfTenExactly[guess] ? 1 : 0);
}

Digits digits_of(Scaled value) {
  Digits d;
  if (value.units != 0)
    d.size =
        static_cast<int>(std::to_chars(d.digits, d.digits + Digits::kCapacity, value.units).ptr - d.digits);
  d.point = d.size == 0 ? 0 : d.size - value.decimals;
  d.negative = value.negative;
  return d;
}

// A double of at least 1 and below 10^14, rounded to 14 significant digits
// as its "%.14g" text is: half to even on its exact binary value
// m * 2^e, computed in integers. False for another double.
bool round_double_exactly(double value, Scaled& out) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1 && magnitude < 1e14)) return false;
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;
  // magnitude = mantissa / 2^shift_in; below 2^47, so the shift is at least 6.
  const int shift_in = 1075 - static_cast<int>(bits >> 52);
  const int integer_digits = digit_count(mantissa >> shift_in);
  // Scaled by 10^decimals = 5^decimals * 2^decimals, the value has its 14
  // significant digits left of the point: mantissa * 5^decimals / 2^shift.
  const int decimals = 14 - integer_digits;
  const int shift = shift_in - decimals;  // at least 5 over this range
  static constexpr uint64_t kPowersOfFive[] = {1,       5,        25,        125,        625,
                                               3125,    15625,    78125,     390625,     1953125,
                                               9765625, 48828125, 244140625, 1220703125, 6103515625};
  __extension__ typedef unsigned __int128 Wide;
  const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfFive[decimals];
  auto rounded = static_cast<uint64_t>(scaled >> shift);
  const Wide rest = scaled & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
  out = {rounded, decimals, value < 0};
  return true;
}

// A double's digits: those of its "%.14g" text, which std::to_chars writes alike.
Digits split_double(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 14).ptr;
  return split(std::string_view(text, static_cast<size_t>(end - text)));
}

// Integers of up to 15 digits and powers of ten up to 10^22 are exact
// doubles, so their quotient is the double nearest to the decimal number.
constexpr int kExactDigits = 15;
constexpr uint64_t kExactUnits = uint64_t{1} << 53;  // every integer below it is a double
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

void overflow(char* out, const Picture& p) { std::memset(out, '*', p.width); }

// The number `count` digits with the picture's decimals stand for, as
// read_number gives it.
double value_of(const char* digits, long count, const Picture& p, const char* out) {
  if (count > kExactDigits || p.decimals >= std::size(kPowersOfTen))
    return std::fabs(read_number(std::string_view(out, p.width), p));
  uint64_t units = 0;
  for (long k = 0; k < count; ++k) units = units * 10 + static_cast<uint64_t>(digits[k] - '0');
  return static_cast<double>(units) / kPowersOfTen[p.decimals];
}

// Completes a text whose last `count` digit positions hold the digits of
// the rounded value (the rest is the empty template): the units 0 of a
// value below one, the floating currency, the "-" of a negative value just
// left of them, and the blanks left of that. False after writing the
// overflow fill instead, when they do not fit. `negative` is false for a
// value that rounds to 0: a zero shows no sign.
bool complete(char* out, const Picture& p, CurrencyPlacement placement, long count, bool negative) {
  int leftmost = p.digit_positions[static_cast<size_t>(p.total_digits - count)];
  const int currency_length = static_cast<int>(p.currency.size());
  if (leftmost > 0 && p.positions[static_cast<size_t>(leftmost - 1)].type == PositionClass::kDecimalPoint) {
    // Below one: a 0 in the units position, when it and the currency fit.
    if (p.decimal_point_position <= currency_length || !p.is_digit_position(p.units_position)) {
      overflow(out, p);
      return false;
    }
    leftmost = p.units_position;
    out[leftmost] = '0';
  }
  int blank_before = leftmost;
  // The lowest position the sign may take: left of it stands the currency
  // that keeps its template position.
  int sign_from = 0;
  if (currency_length > 0) {
    if (placement == CurrencyPlacement::kFloating && p.currency_floats) {
      if (leftmost < currency_length) {
        overflow(out, p);
        return false;
      }
      blank_before = leftmost - currency_length;
      for (int i = 0; i < currency_length; ++i) out[blank_before + i] = p.currency[static_cast<size_t>(i)];
    } else if (p.currency_position + currency_length > leftmost) {
      overflow(out, p);
      return false;
    } else {
      sign_from = p.currency_position + currency_length;
    }
  }
  if (negative) {
    if (blank_before - 1 < sign_from) {  // no room for the sign
      overflow(out, p);
      return false;
    }
    out[--blank_before] = '-';
  }
  if (placement == CurrencyPlacement::kTemplate && currency_length > 0) {
    // Blank everything left of the shown part but the currency's own place.
    for (int i = 0; i < blank_before; ++i)
      if (i < p.currency_position || i >= p.currency_position + currency_length) out[i] = ' ';
  } else {
    std::memset(out, ' ', static_cast<size_t>(blank_before));
  }
  return true;
}

// Rounds the digits half up to the picture's decimals and places them into
// its template at `out` (picture.width characters). Sets *shown, when
// given, to the magnitude the text shows.
void place(const Digits& d, const Picture& p, CurrencyPlacement placement, char* out, double* shown) {
  if (shown) *shown = 0;
  if (p.blank_when_zero && d.size == 0) {
    std::memset(out, ' ', p.width);
    return;
  }
  // Rounding adds an integer digit at most, so a value already too wide
  // stays too wide.
  long integer_digits = d.integer_digits();
  if (integer_digits > p.integer_digits) return overflow(out, p);
  // The kept digits from rounded[1]; rounded[0] takes a carry out of the first.
  const long keep = integer_digits + p.decimals;
  char rounded[kMaxTemplateWidth + 2];
  d.write(rounded + 1, keep);
  const char* first = rounded + 1;
  long count = keep;
  if (d.at(keep) >= '5') {
    long i = keep;
    while (i > 0 && rounded[i] == '9') rounded[i--] = '0';
    if (i > 0) {
      ++rounded[i];
    } else {
      rounded[0] = '1';
      first = rounded;
      ++count;
      ++integer_digits;
    }
  }
  if (count == 0) {  // below one half without decimals
    rounded[1] = '0';
    first = rounded + 1;
    count = 1;
    integer_digits = 1;
  }
  if (integer_digits > p.integer_digits) return overflow(out, p);

  // Into the last `count` digit positions, which skip the literals.
  std::memcpy(out, p.empty.data(), p.width);
  const uint8_t* positions = p.digit_positions.data() + (p.total_digits - count);
  bool nonzero = false;
  for (long k = 0; k < count; ++k) {
    out[positions[k]] = first[k];
    nonzero = nonzero || first[k] != '0';
  }
  if (complete(out, p, placement, count, d.negative && nonzero) && shown)
    *shown = value_of(first, count, p, out);
}

// place() for a magnitude given in units, in integer arithmetic while the
// picture's digits fit in one (18 digits).
void place(Scaled value, const Picture& p, CurrencyPlacement placement, char* out, double* shown) {
  constexpr int kIntegerDigits = 18;
  if (p.total_digits > kIntegerDigits || value.decimals > kIntegerDigits)
    return place(digits_of(value), p, placement, out, shown);
  if (shown) *shown = 0;
  if (p.blank_when_zero && value.units == 0) {
    std::memset(out, ' ', p.width);
    return;
  }
  // The value rounded half up to the picture's decimals, in units of its
  // last place: the first digit dropped decides.
  uint64_t rounded = 0;
  const int dropped = value.decimals - p.decimals;
  if (dropped > 0) {
    const uint64_t unit = kPowersOfTenExactly[dropped];
    rounded = value.units / unit + (value.units % unit >= unit / 2 ? 1 : 0);
  } else if (value.units != 0) {
    // Too many integer digits for the picture (and perhaps for the product).
    if (digit_count(value.units) - value.decimals > p.integer_digits) return overflow(out, p);
    rounded = value.units * kPowersOfTenExactly[-dropped];
  }
  if (rounded >= kPowersOfTenExactly[p.total_digits]) return overflow(out, p);

  // Right to left into the last `count` digit positions: every digit of
  // the value, at least the decimals (a value below one shows its zeros
  // after the point) and at least one.
  const long count = std::max({rounded == 0 ? 1 : digit_count(rounded), static_cast<int>(p.decimals), 1});
  std::memcpy(out, p.empty.data(), p.width);
  const uint8_t* positions = p.digit_positions.data() + (p.total_digits - count);
  uint64_t rest = rounded;
  long k = count;
  for (; k >= 2; k -= 2) {  // two digits per division
    const auto pair = static_cast<int>(rest % 100);
    rest /= 100;
    out[positions[k - 1]] = static_cast<char>('0' + pair % 10);
    out[positions[k - 2]] = static_cast<char>('0' + pair / 10);
  }
  if (k == 1) out[positions[0]] = static_cast<char>('0' + rest % 10);
  if (!complete(out, p, placement, count, value.negative && rounded != 0) || !shown) return;
  *shown = rounded < kExactUnits && p.decimals < std::size(kPowersOfTen)
               ? static_cast<double>(rounded) / kPowersOfTen[p.decimals]
               : std::fabs(read_number(std::string_view(out, p.width), p));
}

// A picture of another kind takes the value through format().
double format_other(char* out, double value, const Picture& picture) {
  const std::string text = format(value, picture);
  std::memcpy(out, text.data(), picture.width);
  return read_back(text, picture);
}

// read_number's magnitude for a text with more digits than a double holds
// exactly: the digits written out with their point and read as decimal text.
double read_long_number(std::string_view text, const Picture& picture) {
  std::string number;
  for (int i = 0; i < picture.width; ++i) {
    const char c = static_cast<size_t>(i) < text.size() ? text[static_cast<size_t>(i)] : ' ';
    const PositionClass type = picture.positions[static_cast<size_t>(i)].type;
    if (type == PositionClass::kDigit) {
      if (is_digit(c)) number += c;
      if (c == ' ') number += '0';
    } else if (type == PositionClass::kDecimalPoint) {
      number += '.';
    }
  }
  double value = 0;
  const size_t start = number.find_first_not_of('0');
  std::from_chars(number.data() + start, number.data() + number.size(), value);
  return value;
}

}  // namespace

double format_number_into(char* out, double value, const Picture& picture, CurrencyPlacement currency) {
  if (picture.kind != PictureKind::kNumeric) return format_other(out, value, picture);
  double shown = 0;  // the overflow fill reads back as 0
  if (!std::isfinite(value)) {
    overflow(out, picture);
  } else {
    Scaled rounded;
    if (round_double_exactly(value, rounded)) {
      place(rounded, picture, currency, out, &shown);
    } else {
      place(split_double(value), picture, currency, out, &shown);
    }
  }
  apply_conventions(out, picture);
  return shown;
}

void format_scaled_into(char* out, int64_t units, int decimals, const Picture& picture,
                        CurrencyPlacement currency) {
  if (picture.kind != PictureKind::kNumeric) {
    format_other(out, static_cast<double>(units) / std::pow(10.0, decimals), picture);
    return;
  }
  place(scaled_of(units, decimals), picture, currency, out, nullptr);
  apply_conventions(out, picture);
}

std::string format_number(double value, const Picture& picture, CurrencyPlacement currency) {
  if (picture.kind != PictureKind::kNumeric) return format(value, picture);
  std::string out(picture.width, ' ');
  format_number_into(out.data(), value, picture, currency);
  return out;
}

std::string format_integer(int64_t value, const Picture& picture, CurrencyPlacement currency) {
  if (picture.kind != PictureKind::kNumeric) return format(static_cast<double>(value), picture);
  std::string out(picture.width, ' ');
  format_scaled_into(out.data(), value, 0, picture, currency);
  return out;
}

double read_number(std::string_view text, const Picture& picture) {
  if (!picture.has_template()) return 0;
  // The digits as one integer and the number of them after the point. While
  // the integer and the power of ten are both exact doubles (at most 15
  // digits, 22 places), their quotient is the double nearest to the decimal
  // value, as reading the decimal text would give.
  uint64_t units = 0;
  int significant = 0;
  int places = 0;
  bool after_point = false;
  bool negative = false;
  for (int i = 0; i < picture.width; ++i) {
    const char c = static_cast<size_t>(i) < text.size() ? text[static_cast<size_t>(i)] : ' ';
    const PositionClass type = picture.positions[static_cast<size_t>(i)].type;
    // The currency's template position is where a formatted sign lands
    // when the digits and the floating currency fill the rest.
    const bool sign_place = type == PositionClass::kDigit || type == PositionClass::kGrouping ||
                            type == PositionClass::kSign || type == PositionClass::kCurrency;
    if (sign_place && (c == '-' || c == '(')) negative = true;
    if (type == PositionClass::kDigit && (is_digit(c) || c == ' ')) {
      const int digit = c == ' ' ? 0 : c - '0';
      if (significant > 0 || digit != 0) ++significant;
      if (significant <= kExactDigits) units = units * 10 + static_cast<uint64_t>(digit);
      if (after_point) ++places;
    } else if (type == PositionClass::kDecimalPoint) {
      after_point = true;
    }
  }
  if (significant == 0) return 0;
  const double value = significant <= kExactDigits && places < static_cast<int>(std::size(kPowersOfTen))
                           ? static_cast<double>(units) / kPowersOfTen[places]
                           : read_long_number(text, picture);
  return negative ? -value : value;
}

}  // namespace screen
