// Numeric pictures: value to text and text back to value.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "screen/picture.h"

namespace screen {
namespace {

// A value as a plain digit string: `digits` holds the integer digits and
// then the fraction, without leading zeros in the integer part.
struct Digits {
  std::string digits;
  int integer_digits = 0;
  bool negative = false;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Splits a decimal text ("-12.5", "1.5e-07", "42") into its digits. An
// exponent shifts the decimal point, padding with zeros. A value without a
// non-zero digit becomes "0" with no integer digits.
Digits split(std::string_view text) {
  Digits d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  std::string mantissa;
  long point = -1;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      mantissa += text[i];
    } else if (text[i] == '.' && point < 0) {
      point = static_cast<long>(mantissa.size());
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
  long integer_digits = (point < 0 ? static_cast<long>(mantissa.size()) : point) + exponent;
  size_t zeros = 0;
  while (zeros < mantissa.size() && mantissa[zeros] == '0') ++zeros;
  mantissa.erase(0, zeros);
  integer_digits -= static_cast<long>(zeros);
  if (mantissa.empty()) return Digits{"0", 0, false};
  if (integer_digits < 0) {
    mantissa.insert(0, static_cast<size_t>(-integer_digits), '0');
    integer_digits = 0;
  }
  if (integer_digits > static_cast<long>(mantissa.size()))
    mantissa.append(static_cast<size_t>(integer_digits) - mantissa.size(), '0');
  d.digits = std::move(mantissa);
  d.integer_digits = static_cast<int>(integer_digits);
  return d;
}

// Rounds half up to `decimals` fraction digits, leaving exactly
// integer_digits + decimals digits (at least one).
void round_to(Digits& d, int decimals) {
  const size_t keep = static_cast<size_t>(d.integer_digits + decimals);
  if (d.digits.size() < keep) d.digits.append(keep - d.digits.size(), '0');
  const bool up = d.digits.size() > keep && d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    size_t i = keep;
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i > 0) {
      ++d.digits[i - 1];
    } else {
      d.digits.insert(0, 1, '1');
      ++d.integer_digits;
    }
  }
  if (d.digits.empty()) d = Digits{"0", 1, false};
}

std::string overflow(const Picture& p) { return std::string(p.width, '*'); }

std::string format_digits(std::string_view text, const Picture& p, CurrencyPlacement placement) {
  Digits d = split(text);
  if (p.blank_when_zero && d.digits == "0") return std::string(p.width, ' ');
  round_to(d, p.decimals);
  if (d.integer_digits > p.integer_digits) return overflow(p);

  std::string out = empty_template(p);
  // Right to left into the digit positions; `leftmost` ends on the last one filled.
  int leftmost = p.last_digit_position;
  int pos = p.last_digit_position;
  for (size_t k = d.digits.size(); k > 0; --k) {
    out[static_cast<size_t>(pos)] = d.digits[k - 1];
    leftmost = pos;
    pos = p.previous_digit_position(pos);
  }
  const int currency_length = static_cast<int>(p.currency.size());
  if (leftmost > 0 && p.positions[static_cast<size_t>(leftmost - 1)].type == PositionClass::kDecimalPoint) {
    // Below one: a 0 in the units position, when it and the currency fit.
    if (p.decimal_point_position <= currency_length || !p.is_digit_position(p.units_position))
      return overflow(p);
    leftmost = p.units_position;
    out[static_cast<size_t>(leftmost)] = '0';
  }
  int blank_before = leftmost;
  if (currency_length > 0) {
    if (placement == CurrencyPlacement::kFloating && p.currency_floats) {
      if (leftmost < currency_length) return overflow(p);
      blank_before = leftmost - currency_length;
      out.replace(static_cast<size_t>(blank_before), p.currency.size(), p.currency);
    } else if (p.currency_position + currency_length > leftmost) {
      return overflow(p);
    }
  }
  for (int i = 0; i < blank_before; ++i) {
    const bool keep_currency = placement == CurrencyPlacement::kTemplate && currency_length > 0 &&
                               i >= p.currency_position && i < p.currency_position + currency_length;
    if (!keep_currency) out[static_cast<size_t>(i)] = ' ';
  }
  return out;
}

}  // namespace

std::string format_number(double value, const Picture& picture, CurrencyPlacement currency) {
  if (picture.kind != PictureKind::kNumeric) return format(value, picture);
  if (!std::isfinite(value)) return overflow(picture);
  // The same text as printf's "%.14g", without printf's cost.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 14).ptr;
  return format_digits(std::string_view(text, static_cast<size_t>(end - text)), picture, currency);
}

std::string format_integer(int64_t value, const Picture& picture, CurrencyPlacement currency) {
  if (picture.kind != PictureKind::kNumeric) return format(static_cast<double>(value), picture);
  return format_digits(std::to_string(value), picture, currency);
}

double read_number(std::string_view text, const Picture& picture) {
  if (!picture.has_template()) return 0;
  std::string number;
  bool negative = false;
  for (int i = 0; i < picture.width; ++i) {
    const char c = static_cast<size_t>(i) < text.size() ? text[static_cast<size_t>(i)] : ' ';
    const PositionClass type = picture.positions[static_cast<size_t>(i)].type;
    const bool sign_place =
        type == PositionClass::kDigit || type == PositionClass::kGrouping || type == PositionClass::kSign;
    if (sign_place && (c == '-' || c == '(')) negative = true;
    if (type == PositionClass::kDigit) {
      if (is_digit(c)) number += c;
      if (c == ' ') number += '0';
    } else if (type == PositionClass::kDecimalPoint) {
      number += '.';
    }
  }
  double value = 0;
  const size_t start = number.find_first_not_of('0');
  if (start == std::string::npos || number.find_first_of("123456789") == std::string::npos) return 0;
  std::from_chars(number.data() + start, number.data() + number.size(), value);
  return negative ? -value : value;
}

}  // namespace screen
