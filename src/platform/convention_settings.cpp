/*
 * Gathers the date order, decimal character and currency from command-line switches, environment
 * variables and a settings file, and turns them into checked Conventions. One table gives each
 * setting's three spellings and its GivenConventions member, so every loop treats the three alike.
 * The settings file fills only settings not already given, take_over lets an upper layer replace a
 * lower one, and resolve_conventions then checks the values. Failures come back as a message that
 * names where the bad value came from: a switch, a variable, or a file and line.
 */
#include "platform/convention_settings.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"

namespace platform {
namespace {

// The member is a pointer-to-member, so one loop can read or write any of the three optional
// fields of a GivenConventions.
struct Setting {
  const char* name;      // in the settings file
  const char* option;    // on the command line
  const char* variable;  // in the environment
  std::optional<GivenSetting> GivenConventions::*member;
};

// The index of a row here is also its slot in take_settings_text's set_on.
constexpr std::array<Setting, 3> kSettings = {{
    {"date-order", "--date-order", "INV_DATE_ORDER", &GivenConventions::date_order},
    {"decimal", "--decimal", "INV_DECIMAL", &GivenConventions::decimal},
    {"currency", "--currency", "INV_CURRENCY", &GivenConventions::currency},
}};

// A settings file is a few lines; anything larger is not one.
constexpr uint64_t kLargestFile = 64 * 1024;

// Strips spaces and tabs at the start and spaces, tabs and carriage returns at the end, so lines
// of a CRLF file compare like the others.
std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The code points of UTF-8 text; false for bytes that are not UTF-8.
bool decode_utf8(std::string_view text, std::vector<char32_t>& out) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The count of continuation bytes after the lead; the lead's own bits start the code point.
    int more = 0;
    char32_t u = 0;
    if (lead < 0x80) {
      u = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      more = 1;
      u = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      more = 2;
      u = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      more = 3;
      u = lead & 0x07;
    } else {
      return false;
    }
    // A sequence whose continuation bytes would run past the end of the text is refused.
    if (more > 0 && i + static_cast<size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      u = (u << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode.
    if ((more == 2 && u < 0x800) || (more == 3 && (u < 0x10000 || u > 0x10FFFF)) ||
        (u >= 0xD800 && u <= 0xDFFF))
      return false;
    out.push_back(u);
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

bool in(char32_t u, char32_t low, char32_t high) { return u >= low && u <= high; }

// Characters that take no column of their own: controls, blanks, format
// characters and the combining marks of the common scripts.
bool blank_or_invisible(char32_t u) {
  return u <= 0x20 || in(u, 0x7F, 0xA0) || u == 0xAD || u == 0x1680 || in(u, 0x2000, 0x200F) ||
         in(u, 0x2028, 0x202F) || in(u, 0x205F, 0x206F) || u == 0x3000 || u == 0xFEFF ||
         in(u, 0x0300, 0x036F) || in(u, 0x0483, 0x0489) || in(u, 0x0591, 0x05C7) || in(u, 0x0610, 0x061A) ||
         in(u, 0x064B, 0x065F) || in(u, 0x1AB0, 0x1AFF) || in(u, 0x1DC0, 0x1DFF) || in(u, 0x20D0, 0x20FF) ||
         in(u, 0xFE00, 0xFE0F) || in(u, 0xFE20, 0xFE2F) || in(u, 0xE000, 0xF8FF) || in(u, 0xFFF0, 0xFFFF) ||
         u >= 0xF0000;
}

// Characters a terminal shows two columns wide: the East Asian scripts,
// full-width forms and pictographs.
bool double_width(char32_t u) {
  return in(u, 0x1100, 0x115F) || in(u, 0x2E80, 0x303E) || in(u, 0x3041, 0x33FF) || in(u, 0x3400, 0x4DBF) ||
         in(u, 0x4E00, 0x9FFF) || in(u, 0xA000, 0xA4CF) || in(u, 0xAC00, 0xD7A3) || in(u, 0xF900, 0xFAFF) ||
         in(u, 0xFE30, 0xFE4F) || in(u, 0xFF00, 0xFF60) || in(u, 0xFFE0, 0xFFE6) || in(u, 0x1F300, 0x1F64F) ||
         in(u, 0x1F900, 0x1F9FF) || in(u, 0x20000, 0x3FFFD);
}

std::string quoted(const std::string& value) { return "'" + value + "'"; }

// Prefixes the setting's source to the reason and returns false, so callers can return its result
// directly.
bool refuse(std::string& error, const GivenSetting& s, const std::string& why) {
  error = s.source + ": " + why;
  return false;
}

// Only these exact lowercase words are accepted.
bool resolve_date_order(const GivenSetting& s, Conventions& c, std::string& error) {
  if (s.value == "mdy") {
    c.date_order = DateOrder::kMonthDayYear;
  } else if (s.value == "dmy") {
    c.date_order = DateOrder::kDayMonthYear;
  } else if (s.value == "ymd") {
    c.date_order = DateOrder::kYearMonthDay;
  } else {
    return refuse(error, s, "the date order must be mdy, dmy or ymd, not " + quoted(s.value));
  }
  return true;
}

// The grouping character is always the other one of point and comma.
bool resolve_decimal(const GivenSetting& s, Conventions& c, std::string& error) {
  if (s.value == "point") {
    c.decimal = '.';
    c.grouping = ',';
  } else if (s.value == "comma") {
    c.decimal = ',';
    c.grouping = '.';
  } else {
    return refuse(error, s, "the decimal character must be point or comma, not " + quoted(s.value));
  }
  return true;
}

// After the decimal setting: the currency must not be read as part of a
// number.
bool resolve_currency(const GivenSetting& s, Conventions& c, std::string& error) {
  std::vector<char32_t> chars;
  if (!decode_utf8(s.value, chars)) return refuse(error, s, "the currency is not UTF-8 text");
  // Counts code points, not bytes: a three-byte UTF-8 character passes, while "US$" is refused as
  // three characters.
  if (chars.size() != 1)
    return refuse(
        error, s,
        "the currency must be one character, not " +
            (chars.empty() ? std::string("empty")
                           : quoted(s.value) + " (" + std::to_string(chars.size()) + " characters)"));
  const char32_t u = chars.front();
  const std::string shown = quoted(s.value);
  if (blank_or_invisible(u)) return refuse(error, s, "the currency must be a character that shows");
  if (double_width(u))
    return refuse(error, s, "the currency " + shown + " is two columns wide on a terminal");
  if (u >= '0' && u <= '9') return refuse(error, s, "the currency " + shown + " is a digit");
  if (u == static_cast<char32_t>(c.decimal))
    return refuse(error, s, "the currency " + shown + " is the decimal character");
  if (u == static_cast<char32_t>(c.grouping))
    return refuse(error, s, "the currency " + shown + " is the grouping character");
  if (u == '-' || u == '+' || u == '(' || u == ')' || u == '*')
    return refuse(error, s, "the currency " + shown + " is a character numbers are shown with");
  c.currency = u;
  // When the character has no code page 437 byte, currency_byte takes kCurrencyStandIn while
  // currency keeps the code point.
  const int byte = unicode_to_cp437(u);
  c.currency_byte = static_cast<char>(byte >= 0 ? byte : kCurrencyStandIn);
  return true;
}

}  // namespace

// Gives the slot a command-line switch fills, or null for a name that is none of the three
// switches.
std::optional<GivenSetting>* convention_switch(GivenConventions& given, std::string_view switch_name) {
  for (const Setting& s : kSettings)
    if (switch_name == s.option) return &(given.*s.member);
  return nullptr;
}

// An unset or empty variable leaves the setting as it was; otherwise the variable's value replaces
// it, with the variable's name as its source.
void take_environment(GivenConventions& given,
                      const std::function<std::optional<std::string>(const char* name)>& lookup) {
  for (const Setting& s : kSettings)
    if (std::optional<std::string> value = lookup(s.variable); value && !value->empty())
      given.*s.member = GivenSetting{*value, s.variable};
}

// Settings upper lacks keep lower's value: a decimal from the environment survives a currency
// given only on the command line.
void take_over(GivenConventions& lower, const GivenConventions& upper) {
  for (const Setting& s : kSettings)
    if (upper.*s.member) lower.*s.member = upper.*s.member;
}

bool take_settings_text(std::string_view text, const std::string& source, GivenConventions& given,
                        std::string& error) {
  // A UTF-8 byte order mark at the start is skipped.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::array<int, kSettings.size()> set_on{};  // the line each name was given on
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // Without a newline the last line takes the rest of the text, ending the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines are counted too, so numbers in messages match the file as an editor
    // shows it.
    ++number;
    const std::string where = source + " line " + std::to_string(number);
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = where + ": " + quoted(std::string(line)) + " is no setting; write name = value";
      return false;
    }
    const std::string_view name = trimmed(line.substr(0, equals));
    size_t k = 0;
    while (k < kSettings.size() && name != kSettings[k].name) ++k;
    if (k == kSettings.size()) {
      error = where + ": unknown setting " + quoted(std::string(name)) +
              " (the settings are date-order, decimal and currency)";
      return false;
    }
    // A name given twice in the file is an error even when an earlier layer already set it.
    if (set_on[k] != 0) {
      error = where + ": " + std::string(name) + " is set again (first on line " + std::to_string(set_on[k]) +
              ")";
      return false;
    }
    set_on[k] = number;
    std::optional<GivenSetting>& setting = given.*kSettings[k].member;
    // The file never replaces a setting already given; the value is trimmed and may be empty,
    // which the resolve step then refuses.
    if (!setting) setting = GivenSetting{std::string(trimmed(line.substr(equals + 1))), where};
  }
  return true;
}

bool take_settings_file(Files& files, GivenConventions& given, std::string& error) {
  const std::string path = files.full_path(kSettingsFileName);
  // A missing settings file is no error: nothing is taken from it.
  if (!files.exists(path)) return true;
  int code = 0;
  std::unique_ptr<File> file = files.open(path, Access::kReadOnly, code);
  uint64_t size = file ? file->size(code) : 0;
  // A failed open or size call falls through with its error code to the message below.
  if (file && code == 0 && size > kLargestFile) {
    error = path + ": too large for a settings file";
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  if (file && code == 0) {
    const IoResult read = file->read_at(0, text.data(), text.size());
    // A read that returns fewer bytes than the file's size is reported as kReadFault.
    code = read.error != 0 ? read.error : (read.bytes == text.size() ? 0 : kReadFault);
  }
  if (!file || code != 0) {
    error = path + ": cannot be read (error " + std::to_string(code) + ")";
    return false;
  }
  return take_settings_text(text, path, given, error);
}

std::optional<Conventions> resolve_conventions(const GivenConventions& given, std::string& error) {
  Conventions c;
  // The currency is checked last because it is compared with the decimal and grouping characters
  // the earlier steps chose; a setting not given keeps Conventions' default.
  if (given.date_order && !resolve_date_order(*given.date_order, c, error)) return std::nullopt;
  if (given.decimal && !resolve_decimal(*given.decimal, c, error)) return std::nullopt;
  if (given.currency && !resolve_currency(*given.currency, c, error)) return std::nullopt;
  return c;
}

// given is a copy, so what the file adds stays out of the caller's own conventions.
std::optional<Conventions> load_conventions(GivenConventions given, Files& files, std::string& error) {
  if (!take_settings_file(files, given, error)) return std::nullopt;
  return resolve_conventions(given, error);
}

}  // namespace platform
