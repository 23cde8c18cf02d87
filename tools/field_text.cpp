/*
 * Converts single field values between a record and the text the tool reads and prints. quote and
 * unquote escape string bytes and recover them, and field_text prints a field by its type.
 * assign_field checks a token against the field's type and size, handing numbers to assign_decimal
 * or assign_long. Every refusal is decided before any setter runs, so a refused token leaves the
 * record as it was, and an empty returned string means success.
 */
#include "tools/field_text.h"

#include <charconv>
#include <cstdint>

#include "storage/field_storage.h"

namespace tools {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal text: optional sign, digits with an optional point, at least
// one digit. Sets the count of integer digits without leading zeros.
bool plain_decimal(std::string_view text, size_t& integer_digits) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  integer_digits = 0;
  bool leading = true;
  // Leading zeros count as digits but not as integer digits: "0009999999" has 10 digits and 7
  // integer digits, so it still fits a field of 7 digits.
  for (; i < text.size() && is_digit(text[i]); ++i, ++digits) {
    if (leading && text[i] == '0') continue;
    leading = false;
    ++integer_digits;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) ++digits;
  }
  // At least one digit is needed and nothing may follow the digits: "." and "1e3" are refused,
  // while "-.5" and "5." pass.
  return digits > 0 && i == text.size();
}

std::string assign_decimal(storage::Record& record, const storage::FieldDef& field, std::string_view token) {
  size_t integer_digits = 0;
  if (!plain_decimal(token, integer_digits)) return "not a number: " + std::string(token);
  std::string too_big = std::string(token) + " does not fit " + std::string(field.name);
  if (integer_digits > field.digits) return too_big;
  // Rounding may carry into one more digit (9999999.5 in DECIMAL(7,0)):
  // round into a field one digit wider and look at that digit.
  uint8_t wide[storage::kMaxScaledDigits];
  int wide_digits = field.digits + 1;
  if (!storage::pack_decimal(wide, wide_digits, field.decimals, token))
    return "not a number: " + std::string(token);
  int64_t scaled = storage::unpack_decimal_scaled(wide, wide_digits, field.decimals);
  int64_t limit = 1;
  // limit is 10 to the power of digits plus decimals, the first scaled value that no longer fits.
  // For 7 digits and 2 decimals it is 1000000000: 9999999.994 scales to 999999999 and passes,
  // while 9999999.995 rounds to 1000000000 and is refused.
  for (int i = 0; i < field.digits + field.decimals; ++i) limit *= 10;
  if (scaled >= limit || scaled <= -limit) return too_big;
  if (!record.set_decimal_text(field, token)) return "not a number: " + std::string(token);
  return {};
}

std::string assign_long(storage::Record& record, const storage::FieldDef& field, std::string_view token) {
  std::string_view digits = token;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error == std::errc::result_out_of_range)
    return std::string(token) + " does not fit " + std::string(field.name);
  // A token is refused as not whole when nothing numeric starts it, when text is left after the
  // digits as in "1.5" or "12a", or when a plus is followed by a minus as in "+-5", which
  // from_chars alone would read as -5 once the plus is dropped.
  if (error != std::errc() || end != digits.data() + digits.size() || (token[0] == '+' && digits[0] == '-'))
    return "not a whole number: " + std::string(token);
  record.set_long(field, value);
  return {};
}

}  // namespace

std::string quote(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    // A quote or backslash gets a backslash, printable ASCII passes as it is, and every other byte
    // becomes \x with two upper case hex digits, so byte 0xB3 is written \xB3.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c <= 0x7E) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '"';
  return out;
}

std::optional<std::string> unquote(std::string_view token) {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i + 1 < token.size(); ++i) {
    char c = token[i];
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 2 >= token.size()) return std::nullopt;  // a backslash needs something before the closing quote
    char e = token[++i];
    if (e == '"' || e == '\\') {
      out += e;
    } else if (e == 'x' || e == 'X') {
      // Two hex digits must still come before the closing quote. For "\x4" the size is 5 and i is
      // 2 after the x, so i + 3 reaches the size and the token is refused.
      if (i + 3 >= token.size()) return std::nullopt;
      int hi = hex_digit(token[i + 1]);
      int lo = hex_digit(token[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string field_text(const storage::Record& record, const storage::FieldDef& field) {
  switch (field.type) {
    case storage::FieldType::kString:
      return quote(record.get_string(field));
    case storage::FieldType::kDecimal:
      return record.get_decimal_text(field);
    case storage::FieldType::kLong:
      return std::to_string(record.get_long(field));
    case storage::FieldType::kShort:
      break;
  }
  return {};
}

std::string assign_field(storage::Record& record, const storage::FieldDef& field, std::string_view token) {
  switch (field.type) {
    case storage::FieldType::kString: {
      if (token.empty() || token.front() != '"')
        return "a string in double quotes expected for " + std::string(field.name);
      std::optional<std::string> bytes = unquote(token);
      if (!bytes) return "malformed string " + std::string(token);
      // The length is checked on the unescaped bytes, so "\xB3" counts as one byte against the
      // field's length.
      if (bytes->size() > field.length)
        return "string of " + std::to_string(bytes->size()) + " bytes does not fit " +
               std::string(field.name);
      record.set_string(field, *bytes);
      return {};
    }
    case storage::FieldType::kDecimal:
      return assign_decimal(record, field, token);
    case storage::FieldType::kLong:
      return assign_long(record, field, token);
    case storage::FieldType::kShort:
      break;
  }
  return "field of unknown type";
}

}  // namespace tools
