#pragma once
// The local conventions numbers, money and dates are shown, typed, printed,
// dumped and imported with: the order of a date's day, month and year, the
// decimal and grouping characters, and the currency character. The
// programs resolve them once at start (platform/convention_settings.h) and
// install them with the services; with none installed, the defaults hold,
// which are the conventions the screens and reports were laid out with:
// month-day-year, a decimal point, grouping commas and "$".
//
// The pictures keep their widths under every convention. A currency that
// code page 437 has (£, ¥, ¢ ...) is its code page 437 byte in the texts
// and cells. One it lacks (€, ₹ ...) is written as the byte
// kCurrencyStandIn, which the screen and the text print format show as the
// currency itself and the raw print format prints as
// kRawCurrencySubstitute, so that every column keeps its width.

#include <cstdint>

namespace platform {

enum class DateOrder : uint8_t { kMonthDayYear, kDayMonthYear, kYearMonthDay };

// Code page 437's sun (☼), a glyph the program's own screens and reports
// never use; while a currency code page 437 lacks is in force, a record that
// holds this byte shows it as that currency too.
inline constexpr uint8_t kCurrencyStandIn = 0x0F;
// What the raw print format prints for a currency code page 437 lacks.
inline constexpr char kRawCurrencySubstitute = '?';

struct Conventions {
  DateOrder date_order = DateOrder::kMonthDayYear;
  char decimal = '.';
  char grouping = ',';
  char32_t currency = U'$';  // as the operator sees it
  char currency_byte = '$';  // in texts and cells: its code page 437 byte, or kCurrencyStandIn

  // Numbers and money as the defaults show them: formatting need not
  // change a character.
  bool default_numbers() const { return decimal == '.' && grouping == ',' && currency_byte == '$'; }
  bool currency_stands_in() const { return static_cast<uint8_t>(currency_byte) == kCurrencyStandIn; }
};

// The conventions installed with the services, or the defaults.
const Conventions& conventions();

// The character a cell or a printed byte shows: its code page 437
// character, or the currency for the stand-in while one stands in.
char32_t shown_character(uint8_t byte);

}  // namespace platform
