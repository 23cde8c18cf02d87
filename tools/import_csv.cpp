#include "tools/import_csv.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "storage/day_number.h"
#include "storage/field_storage.h"
#include "storage/record.h"
#include "tools/field_text.h"
#include "tools/local_conventions.h"

namespace tools {
namespace {

constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at text[i]; advances i. kNotUtf8 for a malformed
// or overlong sequence.
char32_t decode_utf8(std::string_view text, size_t& i) {
  auto c = static_cast<unsigned char>(text[i++]);
  if (c < 0x80) return c;
  int more = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
  if (more < 0 || c >= 0xF5) return kNotUtf8;
  char32_t u = c & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return kNotUtf8;
    u = (u << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (u < kLeast[more] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return kNotUtf8;
  return u;
}

// The bytes 0x01-0x1F and 0x7F stand for glyphs (U+263A for 0x01 ...), which
// a dump writes as those characters; typed text never holds them, so the
// conversion for typing leaves them out. -1 for any other character.
int glyph_byte(char32_t u) {
  static const auto glyphs = [] {
    std::array<char32_t, 33> t{};
    for (uint8_t b = 1; b < 0x20; ++b) t[b] = platform::cp437_to_unicode(b);
    t[0x20] = platform::cp437_to_unicode(0x7F);
    return t;
  }();
  for (int b = 1; b <= 0x20; ++b)
    if (glyphs[b] == u) return b == 0x20 ? 0x7F : b;
  return -1;
}

// "Ø (U+00D8)": the character as itself and its code; a control character,
// which shows as nothing, by its code alone ("U+0085").
std::string character_name(char32_t u) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
  if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return code;
  std::string utf8;
  if (u < 0x800) {
    utf8 = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
  } else if (u < 0x10000) {
    utf8 = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
            static_cast<char>(0x80 | (u & 0x3F))};
  } else {
    utf8 = {static_cast<char>(0xF0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((u >> 6) & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
  }
  return utf8 + " (" + code + ")";
}

std::string string_field(std::string_view cell, const storage::FieldDef& field, uint8_t* record) {
  static std::string bytes;  // kept: a million rows need not allocate a million times
  char32_t bad = 0;
  if (!utf8_to_cp437(cell, bytes, bad))
    return bad == kNotUtf8 ? "not UTF-8 text"
                           : "character " + character_name(bad) + " is not in code page 437";
  if (bytes.size() > field.length)
    return std::to_string(bytes.size()) + " characters, the field holds " + std::to_string(field.length);
  storage::pack_string(record + field.offset, field.length, bytes);
  return {};
}

// Plain decimal text that fits the field as it stands ("-12.5", "0012",
// "3.10"): its value in units of the last place. False for anything else,
// which the slower path below then judges.
bool fits_plainly(std::string_view cell, const storage::FieldDef& field, int64_t& scaled) {
  size_t i = 0;
  const bool negative = !cell.empty() && cell[0] == '-';
  if (!cell.empty() && (cell[0] == '-' || cell[0] == '+')) ++i;
  int64_t value = 0;
  int integer_digits = 0, places = 0;
  bool any = false;
  for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
    any = true;
    if (value == 0 && cell[i] == '0') continue;
    if (++integer_digits > field.digits) return false;
    value = value * 10 + (cell[i] - '0');
  }
  if (i < cell.size() && cell[i] == '.') {
    for (++i; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
      any = true;
      if (places < field.decimals) {
        value = value * 10 + (cell[i] - '0');
        ++places;
      } else if (cell[i] != '0') {
        return false;
      }
    }
  }
  if (!any || i != cell.size()) return false;
  for (; places < field.decimals; ++places) value *= 10;
  scaled = negative ? -value : value;
  return true;
}

std::string decimal_field(std::string_view cell, const storage::FieldDef& field, uint8_t* record) {
  int64_t scaled = 0;
  if (cell.empty() || fits_plainly(cell, field, scaled)) {
    storage::pack_decimal_scaled(record + field.offset, field.digits, field.decimals, scaled);
    return {};
  }
  // field_text's rules (plain decimal text, integer digits within the field)
  // apply; an import must not round, so more decimal places are refused.
  size_t point = cell.find('.');
  if (point != std::string_view::npos && cell.size() - point - 1 > field.decimals &&
      cell.find_first_not_of("0123456789", point + 1) == std::string_view::npos &&
      cell.find_first_not_of('0', point + 1 + field.decimals) != std::string_view::npos)
    return "more than " + std::to_string(field.decimals) + " decimal places: " + std::string(cell);
  storage::Record scratch(storage::file_def(field.file));
  std::string problem = assign_field(scratch, field, cell);
  if (!problem.empty()) return problem;
  auto bytes = scratch.field_bytes(field);
  std::copy(bytes.begin(), bytes.end(), record + field.offset);
  return {};
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string date_field(std::string_view cell, const storage::FieldDef& field, uint8_t* record) {
  int32_t day = 0;
  if (cell.size() == 10 && cell[4] == '-' && cell[7] == '-' && all_digits(cell.substr(0, 4)) &&
      all_digits(cell.substr(5, 2)) && all_digits(cell.substr(8, 2))) {
    auto number = [&](size_t at, size_t n) {
      int v = 0;
      std::from_chars(cell.data() + at, cell.data() + at + n, v);
      return v;
    };
    int year = number(0, 4);
    // day_number() reads a year below 100 as a two-digit year: a four-digit
    // year (0025) must not be.
    day = year >= 1801 ? storage::day_number(year, number(5, 2), number(8, 2)) : 0;
    if (day == 0) return "not a date from 1801-01-01 to 2099-12-31: " + std::string(cell);
  } else if (!cell.empty()) {
    storage::Record scratch(storage::file_def(field.file));
    if (!assign_field(scratch, field, cell).empty()) return "not a date (YYYY-MM-DD): " + std::string(cell);
    day = scratch.get_long(field);
  }
  storage::pack_long(record + field.offset, day);
  return {};
}

}  // namespace

CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
}

bool CsvReader::next(std::vector<std::string>& cells, int& line, std::string& error) {
  size_t used = 0;
  line = line_;
  if (at_ >= text_.size()) return false;
  auto cell = [&]() -> std::string& {
    if (used == cells.size()) cells.emplace_back();
    std::string& c = cells[used++];
    c.clear();
    return c;
  };
  std::string* current = &cell();
  while (at_ < text_.size()) {
    char c = text_[at_];
    if (c == '"' && current->empty()) {
      // A quoted field: up to the lone closing quote.
      ++at_;
      for (;;) {
        if (at_ >= text_.size()) {
          error = "quoted field not closed";
          cells.resize(used);
          return true;
        }
        size_t quote = text_.find('"', at_);
        if (quote == std::string_view::npos) quote = text_.size();
        std::string_view part = text_.substr(at_, quote - at_);
        for (char p : part)
          if (p == '\n') ++line_;
        current->append(part);
        at_ = quote;
        if (at_ >= text_.size()) continue;
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          *current += '"';
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      continue;
    }
    if (c == ',') {
      ++at_;
      current = &cell();
      continue;
    }
    if (c == '\n' || (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')) {
      at_ += c == '\r' ? 2 : 1;
      ++line_;
      break;
    }
    // A plain run of the field, up to the next comma, quote or line end.
    size_t end = at_ + 1;
    while (end < text_.size() && text_[end] != ',' && text_[end] != '\r' && text_[end] != '\n' &&
           text_[end] != '"')
      ++end;
    current->append(text_.substr(at_, end - at_));
    at_ = end;
    if (at_ < text_.size() && text_[at_] == '\r' && !(at_ + 1 < text_.size() && text_[at_ + 1] == '\n')) {
      *current += '\r';
      ++at_;
    }
  }
  cells.resize(used);
  return true;
}

bool utf8_to_cp437(std::string_view text, std::string& out, char32_t& bad) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t u = decode_utf8(text, i);
    int b = u == kNotUtf8 ? -1 : platform::unicode_to_cp437(u);
    if (b < 0 && u != kNotUtf8) b = glyph_byte(u);
    if (b < 0) {
      bad = u;
      return false;
    }
    out += static_cast<char>(b);
  }
  return true;
}

std::string cell_to_field(std::string_view cell, const storage::FieldDef& field, uint8_t* record) {
  switch (field.type) {
    case storage::FieldType::kString:
      return string_field(cell, field, record);
    case storage::FieldType::kDecimal:
      return with_local_decimal(
          cell, [&](std::string_view number) { return decimal_field(number, field, record); });
    case storage::FieldType::kLong:
      return date_field(cell, field, record);
    case storage::FieldType::kShort:
      break;
  }
  return "field of unknown type";
}

}  // namespace tools
