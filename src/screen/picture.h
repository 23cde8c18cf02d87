#pragma once
// Pictures: fixed-width layouts that turn a value into the exact characters
// shown on the screen or printed, and turn such a text back into a value.
//
// Three kinds exist:
//   numeric  a template of digit positions and literals (currency, grouping
//            commas, decimal point); the value is rounded half up to the
//            template's decimals and right-aligned in its digit positions;
//   date     a day number (storage/day_number.h) shown as a short date
//            (format 1, "12/25/89") or a long date (format 4,
//            "October 5, 1989");
//   text     width only: the text cut or padded with blanks on the right.
//
// A picture is a constant built at compile time from a layout string by
// numeric_picture(), date_picture() or text_picture(). The pictures of this
// program are in screen/pictures.h.
//
// Templates are laid out with the default conventions: a decimal point,
// grouping commas, "$", dates month first. Every text a picture makes or
// reads follows the local conventions installed with the platform services
// (platform/conventions.h) instead: their decimal, grouping and currency
// characters take those positions, and dates go in their order, in the
// same widths.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

enum class PictureKind : uint8_t { kNumeric = 1, kDate = 2, kText = 3 };

// Date format numbers.
enum class DateFormat : uint8_t { kNone = 0, kShort = 1, kLong = 4 };

// What a template position holds.
enum class PositionClass : uint8_t {
  kDigit,         // a digit; blank in the empty template
  kGrouping,      // a grouping comma
  kDecimalPoint,  // the decimal point
  kCurrency,      // the template's own currency position
  kSign,          // a sign position (no picture of this program has one)
  kLiteral,       // any other literal character
};

struct PicturePosition {
  char literal = ' ';  // the character of the empty template (blank for a digit)
  PositionClass type = PositionClass::kLiteral;
};

// Longest template a picture may have. Text pictures have no template and
// may be wider.
inline constexpr int kMaxTemplateWidth = 32;

struct Picture {
  PictureKind kind = PictureKind::kText;
  uint8_t width = 0;             // character positions, 1..255
  bool blank_when_zero = false;  // a zero value shows as all blanks
  bool editable = false;         // an entry field may edit it (numeric, short date)
  uint8_t units_position = 0;    // digit position of the units digit; calculator home
  uint8_t first_digit_position = 0;
  uint8_t last_digit_position = 0;
  uint8_t total_digits = 0;            // digit positions, integer plus decimal
  uint8_t integer_digits = 0;          // numeric: digit positions left of the decimal point
  uint8_t decimals = 0;                // numeric: digit positions right of the decimal point
  uint8_t decimal_point_position = 0;  // 0 when there are no decimals
  char decimal_character = '.';        // shown and typed as the decimal point
  DateFormat date_format = DateFormat::kNone;
  char date_separator = 0;        // date: the literal between digit groups
  std::string_view currency;      // empty when the picture has none
  uint8_t currency_position = 0;  // template position of the currency
  bool currency_floats = false;   // formatted currency stands just left of the first digit
  std::array<PicturePosition, kMaxTemplateWidth> positions{};  // first `width` used; unused for text
  // Derived from `positions` when the picture is built, so that formatting
  // copies and indexes instead of scanning the template:
  std::array<char, kMaxTemplateWidth> empty{};               // the empty template's characters
  std::array<uint8_t, kMaxTemplateWidth> digit_positions{};  // left to right, total_digits of them

  constexpr bool has_template() const { return kind != PictureKind::kText; }

  constexpr bool is_digit_position(int index) const {
    return has_template() && index >= 0 && index < width && positions[index].type == PositionClass::kDigit;
  }

  // The nearest digit position right of `index`, or -1 when there is none.
  constexpr int next_digit_position(int index) const {
    for (int i = index + 1; i < width; ++i)
      if (is_digit_position(i)) return i;
    return -1;
  }

  // The nearest digit position left of `index`, or -1 when there is none.
  constexpr int previous_digit_position(int index) const {
    for (int i = index - 1; i >= 0; --i)
      if (is_digit_position(i)) return i;
    return -1;
  }
};

// Sets the parts of a template picture derived from its positions.
consteval void derive_from_positions(Picture& p) {
  int digits = 0;
  for (int i = 0; i < p.width; ++i) {
    p.empty[i] = p.positions[i].literal;
    if (p.positions[i].type == PositionClass::kDigit) p.digit_positions[digits++] = static_cast<uint8_t>(i);
  }
}

// Builds a numeric picture from a layout: '#' a digit position, ',' a
// grouping comma, '.' the decimal point, '$' the currency (which then
// floats), any other character a literal. A layout the picture cannot hold
// (too wide, no digit, two decimal points) fails to compile.
consteval Picture numeric_picture(std::string_view layout, bool blank_when_zero = false) {
  if (layout.empty() || layout.size() > kMaxTemplateWidth) throw "numeric picture: bad width";
  Picture p;
  p.kind = PictureKind::kNumeric;
  p.width = static_cast<uint8_t>(layout.size());
  p.blank_when_zero = blank_when_zero;
  p.editable = true;
  bool seen_point = false;
  bool seen_digit = false;
  for (size_t i = 0; i < layout.size(); ++i) {
    const char c = layout[i];
    PicturePosition& pos = p.positions[i];
    const auto index = static_cast<uint8_t>(i);
    if (c == '#') {
      pos = {' ', PositionClass::kDigit};
      if (!seen_digit) p.first_digit_position = index;
      seen_digit = true;
      p.last_digit_position = index;
      ++p.total_digits;
      if (seen_point) {
        ++p.decimals;
      } else {
        ++p.integer_digits;
        p.units_position = index;
      }
    } else if (c == ',') {
      pos = {',', PositionClass::kGrouping};
    } else if (c == '.') {
      if (seen_point) throw "numeric picture: two decimal points";
      seen_point = true;
      pos = {'.', PositionClass::kDecimalPoint};
      p.decimal_point_position = index;
    } else if (c == '$') {
      if (!p.currency.empty()) throw "numeric picture: two currency positions";
      pos = {'$', PositionClass::kCurrency};
      p.currency = "$";
      p.currency_position = index;
      p.currency_floats = true;
    } else {
      pos = {c, PositionClass::kLiteral};
    }
  }
  if (!seen_digit) throw "numeric picture: no digit position";
  if (seen_point && p.decimals == 0) p.decimal_point_position = 0;
  if (p.integer_digits == 0) p.units_position = p.first_digit_position;
  derive_from_positions(p);
  return p;
}

// Builds a date picture from a layout: '#' a digit position, any other
// character a literal (a blank literal stands for a letter of the month
// name in the long date).
consteval Picture date_picture(DateFormat format, std::string_view layout) {
  if (layout.empty() || layout.size() > kMaxTemplateWidth) throw "date picture: bad width";
  Picture p;
  p.kind = PictureKind::kDate;
  p.width = static_cast<uint8_t>(layout.size());
  p.editable = format == DateFormat::kShort;
  p.date_format = format;
  bool seen_digit = false;
  for (size_t i = 0; i < layout.size(); ++i) {
    const char c = layout[i];
    const auto index = static_cast<uint8_t>(i);
    if (c == '#') {
      p.positions[i] = {' ', PositionClass::kDigit};
      if (!seen_digit) p.first_digit_position = index;
      seen_digit = true;
      p.last_digit_position = index;
      ++p.total_digits;
    } else {
      p.positions[i] = {c, PositionClass::kLiteral};
      if (seen_digit && p.date_separator == 0 && c != ' ') p.date_separator = c;
    }
  }
  if (!seen_digit) throw "date picture: no digit position";
  p.units_position = p.last_digit_position;
  derive_from_positions(p);
  return p;
}

consteval Picture text_picture(int width) {
  if (width < 1 || width > 255) throw "text picture: bad width";
  Picture p;
  p.kind = PictureKind::kText;
  p.width = static_cast<uint8_t>(width);
  return p;
}

// Where the currency of a money picture stands in the formatted text:
// just left of the first digit (shown and printed), or at its template
// position (while the field is being edited).
enum class CurrencyPlacement : uint8_t { kFloating, kTemplate };

// ---- Local conventions ------------------------------------------------------

// The character a numeric picture's decimal point position shows and the
// key typed to reach the decimals: the conventions' decimal character.
char decimal_character(const Picture& picture);
// What a grouping position shows when a digit stands left of it.
char grouping_character(const Picture& picture);
// The currency of a money picture's texts (a code page 437 byte, or the
// stand-in of platform/conventions.h); 0 for a picture without one.
char currency_character(const Picture& picture);
// The empty template's character at `index` under the conventions.
char template_character(const Picture& picture, int index);
// Replaces the template's decimal point, grouping commas and "$" in a
// numeric text of the picture (picture.width characters) by the
// conventions' characters; leaves other texts alone.
void apply_conventions(char* text, const Picture& picture);

// ---- Formatting: each result has exactly picture.width characters. --------

// A DECIMAL or real value, or the result of arithmetic, through a numeric
// picture: rounded half up on its 14-significant-digit decimal text. A value
// with more integer digits than the picture holds (or an infinity or NaN)
// gives the width filled with '*'. A negative value shows a "-" immediately
// left of its first digit, or of the floating currency ("   -$12.50"); one
// that leaves no room for it gives the '*' fill, and one that rounds to 0
// shows no sign. With the currency at its template position the sign stands
// between the currency and the digits ("$    -12.50").
std::string format_number(double value, const Picture& picture,
                          CurrencyPlacement currency = CurrencyPlacement::kFloating);

// An integer value through a numeric picture, written in decimal exactly.
std::string format_integer(int64_t value, const Picture& picture,
                           CurrencyPlacement currency = CurrencyPlacement::kFloating);

// Formatting into a caller's buffer, for the reports: the text is written
// to out[0, picture.width) without allocating.
//
// format_number's text; returns the magnitude it shows (what read_back
// gives for it, without its sign; 0 for the '*' fill).
double format_number_into(char* out, double value, const Picture& picture,
                          CurrencyPlacement currency = CurrencyPlacement::kFloating);
// The exact number units / 10^decimals (a DECIMAL field's stored value;
// decimals 0 to 18) through a numeric picture. With at most 14 digits in
// all, this is the text format_number gives for the double nearest to it;
// with decimals 0, format_integer's.
void format_scaled_into(char* out, int64_t units, int decimals, const Picture& picture,
                        CurrencyPlacement currency = CurrencyPlacement::kFloating);

// A day number through a date picture. A day number outside 4..109211
// (0 is the empty date) gives the empty template. The short date holds two
// digits each of the date's parts in the conventions' order, the first
// without its leading zero unless it is the year (12/25/89, 25/12/89,
// 89/12/25); the long date names the month: "December 25, 1989",
// "25 December 1989", "1989 December 25".
std::string format_date(int32_t day_number, const Picture& picture);

// A text through any picture: copied from the left, cut at the width or
// padded with blanks.
std::string format_text(std::string_view text, const Picture& picture);

// A value through a picture of any kind: numeric pictures as format_number;
// date pictures take the value as a day number; text pictures show its
// shortest decimal text.
std::string format(double value, const Picture& picture);

// Digit positions blank, every other position its literal. All blanks for
// a text picture.
std::string empty_template(const Picture& picture);

// ---- Reading back ----------------------------------------------------------

// The number a numeric picture's text stands for. A digit position gives
// its digit (a blank counts as 0, other characters are ignored); the
// decimal point position gives the decimal point; a '-' or '(' in a digit,
// grouping, sign or currency position makes the number negative. A text shorter than
// the picture counts as padded with blanks. The overflow fill reads as 0.
double read_number(std::string_view text, const Picture& picture);

// The day number a date picture's text stands for, 0 when it is no valid
// date. Short date: the runs of digits are the date's parts in the
// conventions' order (month, day, year by default; a year below 100 is a
// two-digit year). Long date: the month name, and the runs of digits are
// the day and the year in that order (the year first for year-month-day).
int32_t read_date(std::string_view text, const Picture& picture);

// A date picture's text that names no day although it holds digits (a
// month 13, 2/30/25, 2/29/25): an entry field refuses it. A text without a
// digit is the empty date, which is no date and is taken.
bool is_refused_date(std::string_view text, const Picture& picture);

// read_number or read_date by the picture's kind. A text picture has no
// numeric value (0): its field takes the text itself, see read_text.
double read_back(std::string_view text, const Picture& picture);

// What a text picture's field holds: the text itself, cut at the width.
std::string_view read_text(std::string_view text, const Picture& picture);

}  // namespace screen
