#include "storage/field_storage.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace storage {
namespace {

constexpr uint8_t kNegative = 0x80;

// Digit k (0-based, after the sign nibble) of a packed decimal. A damaged
// nibble above 9 reads as 9 so that every reader sees the same number.
int digit_at(const uint8_t* in, int k) {
  int nibble = k + 1;
  int v = (nibble % 2 == 0) ? in[nibble / 2] >> 4 : in[nibble / 2] & 0x0F;
  return v > 9 ? 9 : v;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void pack_string(uint8_t* out, int length, std::string_view text) {
  size_t n = std::min<size_t>(text.size(), static_cast<size_t>(length));
  if (n) std::memcpy(out, text.data(), n);  // an empty view may carry a null pointer
  std::memset(out + n, ' ', static_cast<size_t>(length) - n);
}

std::string unpack_string(const uint8_t* in, int length) {
  return std::string(reinterpret_cast<const char*>(in), static_cast<size_t>(length));
}

void pack_long(uint8_t* out, int32_t value) {
  uint32_t u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t unpack_long(const uint8_t* in) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

namespace {

// A number as typed: sign, the digits of its mantissa, how many of them stand
// before the point, and the power of ten written after it.
struct DecimalText {
  bool negative = false;
  std::vector<int> mantissa;
  int64_t point = 0;
  int64_t exponent = 0;
};

// Parses blanks, sign, mantissa with an optional point, an optional
// exponent, blanks; nothing else.
std::optional<DecimalText> parse_decimal_text(std::string_view text) {
  DecimalText d;
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_blanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  int64_t point = -1;  // digits before the point
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      d.mantissa.push_back(text[i] - '0');
    } else if (text[i] == '.' && point < 0) {
      point = static_cast<int64_t>(d.mantissa.size());
    } else {
      break;
    }
  }
  if (d.mantissa.empty()) return std::nullopt;
  d.point = point < 0 ? static_cast<int64_t>(d.mantissa.size()) : point;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    if (i >= text.size() || !is_digit(text[i])) return std::nullopt;
    for (; i < text.size() && is_digit(text[i]); ++i)
      if (d.exponent < 1'000'000'000) d.exponent = d.exponent * 10 + (text[i] - '0');  // saturates
    if (exp_negative) d.exponent = -d.exponent;
  }
  skip_blanks();
  if (i != text.size()) return std::nullopt;
  return d;
}

// The digits of the places 10^(digits-1) .. 10^-decimals, rounded half up
// by the place below; higher digits, and a carry out of the top, are cut.
// Digit j of the mantissa stands for 10^(point + exponent - 1 - j).
std::vector<int> kept_digits(const DecimalText& d, int digits, int decimals) {
  const int places = digits + decimals;
  std::vector<int> kept(static_cast<size_t>(places), 0);
  bool round_up = false;
  for (size_t j = 0; j < d.mantissa.size(); ++j) {
    int64_t power = d.point + d.exponent - 1 - static_cast<int64_t>(j);
    if (power >= digits) continue;
    if (power >= -decimals) {
      kept[static_cast<size_t>(digits - 1 - power)] = d.mantissa[j];
    } else if (power == -decimals - 1) {
      round_up = d.mantissa[j] >= 5;
    }
  }
  if (round_up) {
    for (int k = places - 1; k >= 0; --k) {
      if (++kept[static_cast<size_t>(k)] < 10) break;
      kept[static_cast<size_t>(k)] = 0;
    }
  }
  return kept;
}

}  // namespace

bool pack_decimal(uint8_t* out, int digits, int decimals, std::string_view text) {
  const std::optional<DecimalText> parsed = parse_decimal_text(text);
  if (!parsed) return false;
  const std::vector<int> kept = kept_digits(*parsed, digits, decimals);
  bool all_zero = true;
  for (int d : kept) all_zero = all_zero && d == 0;

  // Nibble 0 is the sign; the digits follow, high first. An all-zero value
  // is a positive zero.
  std::memset(out, 0, static_cast<size_t>(decimal_length(digits, decimals)));
  if (!all_zero && parsed->negative) out[0] = kNegative;
  for (size_t k = 0; k < kept.size(); ++k) {
    const size_t nibble = k + 1;
    out[nibble / 2] |= static_cast<uint8_t>(nibble % 2 == 0 ? kept[k] << 4 : kept[k]);
  }
  return true;
}

void pack_decimal(uint8_t* out, int digits, int decimals, double value) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  bool ok = pack_decimal(out, digits, decimals, text);
  assert(ok);
  (void)ok;
}

void pack_decimal_scaled(uint8_t* out, int digits, int decimals, int64_t value) {
  assert(digits + decimals <= kMaxScaledDigits);
  // Digits from the last place up; those above the field's integer digits
  // are cut, and a value whose kept digits are all zero is a positive zero.
  std::memset(out, 0, static_cast<size_t>(decimal_length(digits, decimals)));
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  bool any = false;
  for (int nibble = digits + decimals; nibble >= 1 && magnitude; --nibble, magnitude /= 10) {
    const auto digit = static_cast<uint8_t>(magnitude % 10);
    any |= digit != 0;
    out[nibble / 2] |= nibble % 2 ? digit : static_cast<uint8_t>(digit << 4);
  }
  if (value < 0 && any) out[0] |= kNegative;
}

namespace {

// The two digits a byte holds, as a number 0-99 (a nibble above 9 reads as 9,
// as in digit_at), so that a packed decimal is read a byte at a time.
constexpr std::array<uint8_t, 256> kDigitPairs = [] {
  std::array<uint8_t, 256> pairs{};
  for (int b = 0; b < 256; ++b)
    pairs[b] = static_cast<uint8_t>(std::min(b >> 4, 9) * 10 + std::min(b & 15, 9));
  return pairs;
}();

}  // namespace

int64_t unpack_decimal_scaled(const uint8_t* in, int digits, int decimals) {
  assert(digits + decimals <= kMaxScaledDigits);
  const int n = digits + decimals;
  if (n <= 0) return 0;
  // Digit 0 is the low nibble of byte 0 (beside the sign); each later byte
  // holds two, high nibble first; an even count ends on a high nibble.
  int64_t value = digit_at(in, 0);
  const int whole_bytes = (n - 1) / 2;
  for (int b = 1; b <= whole_bytes; ++b) value = value * 100 + kDigitPairs[in[b]];
  if ((n - 1) % 2) value = value * 10 + digit_at(in, n - 1);
  return (in[0] & kNegative) ? -value : value;
}

std::string unpack_decimal_text(const uint8_t* in, int digits, int decimals) {
  std::string integer;
  std::string fraction;
  bool all_zero = true;
  for (int k = 0; k < digits + decimals; ++k) {
    int d = digit_at(in, k);
    all_zero = all_zero && d == 0;
    if (k < digits) {
      if (d != 0 || !integer.empty()) integer.push_back(static_cast<char>('0' + d));
    } else {
      fraction.push_back(static_cast<char>('0' + d));
    }
  }
  std::string text = (in[0] & kNegative) && !all_zero ? "-" : "";
  text += integer.empty() ? "0" : integer;
  if (decimals > 0) text += "." + fraction;
  return text;
}

double unpack_decimal(const uint8_t* in, int digits, int decimals) {
  std::string text = unpack_decimal_text(in, digits, decimals);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace storage
