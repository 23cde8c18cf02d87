// Date pictures: day number to text and text back to day number.

#include <array>
#include <string>

#include "platform/conventions.h"
#include "screen/picture.h"
#include "storage/day_number.h"

namespace screen {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads the runs of digits of a text one after another. A run too long for
// any date part saturates, so that it makes the date invalid.
class DigitRuns {
 public:
  explicit DigitRuns(std::string_view text, size_t from = 0) : text_(text), at_(from) {}

  // The next run's value, or -1 when no run is left.
  int next() {
    while (at_ < text_.size() && !is_digit(text_[at_])) ++at_;
    if (at_ == text_.size()) return -1;
    const size_t start = at_;
    int value = 0;
    for (; at_ < text_.size() && is_digit(text_[at_]); ++at_)
      value = value < 100000 ? value * 10 + (text_[at_] - '0') : value;
    last_length_ = at_ - start;
    return value;
  }

  // The next run read as a year: one or two digits are a two-digit year
  // (the day-number rule gives its century); more digits are the year as
  // written, so "0025" is the year 25, outside the calendar, not 2025.
  int next_year() {
    const int year = next();
    return year >= 0 && year < 100 && last_length_ > 2 ? -1 : year;
  }

 private:
  std::string_view text_;
  size_t at_;
  size_t last_length_ = 0;
};

int32_t day_of(int year, int month, int day) {
  if (year < 0 || month < 0 || day < 0) return 0;
  return storage::day_number(year, month, day);
}

// The month whose name is the first run of letters of the text, 0 when the
// run names no month. Sets `after` to the end of that run.
int month_of_name(std::string_view text, size_t& after) {
  size_t start = 0;
  while (start < text.size() && !is_letter(text[start])) ++start;
  after = start;
  while (after < text.size() && is_letter(text[after])) ++after;
  const std::string_view word = text.substr(start, after - start);
  for (size_t m = 0; m < kMonthNames.size(); ++m) {
    const std::string_view name = kMonthNames[m];
    if (name.size() != word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = upper(name[i]) == upper(word[i]);
    if (same) return static_cast<int>(m) + 1;
  }
  return 0;
}

// The long date's text: the month name, the day and the year in the order.
std::string long_date(const storage::Date& date, platform::DateOrder order) {
  const std::string month(kMonthNames[static_cast<size_t>(date.month - 1)]);
  const std::string day = std::to_string(date.day);
  const std::string year = std::to_string(date.year);
  switch (order) {
    case platform::DateOrder::kDayMonthYear:
      return day + " " + month + " " + year;
    case platform::DateOrder::kYearMonthDay:
      return year + " " + month + " " + day;
    case platform::DateOrder::kMonthDayYear:
      break;
  }
  return month + " " + day + ", " + year;
}

// The short date's six digits as one number, its parts in the order; the
// first part's leading zero is dropped by writing it, but a year's is kept
// (written as 1 000 000 more, which the six positions cut off).
int short_date_digits(const storage::Date& date, platform::DateOrder order) {
  const int year = date.year % 100;
  switch (order) {
    case platform::DateOrder::kDayMonthYear:
      return date.day * 10000 + date.month * 100 + year;
    case platform::DateOrder::kYearMonthDay:
      return 1000000 + year * 10000 + date.month * 100 + date.day;
    case platform::DateOrder::kMonthDayYear:
      break;
  }
  return date.month * 10000 + date.day * 100 + year;
}

}  // namespace

std::string format_date(int32_t day_number, const Picture& picture) {
  if (picture.kind != PictureKind::kDate) return format(day_number, picture);
  if (day_number < storage::kFirstDay || day_number > storage::kLastDay) return empty_template(picture);
  const storage::Date date = storage::date_of(day_number);
  const platform::DateOrder order = platform::conventions().date_order;
  if (picture.date_format == DateFormat::kLong) {
    std::string text = long_date(date, order);
    text.resize(picture.width, ' ');
    return text;
  }
  // Short date: the parts as one number placed from the right, so the first
  // has no leading zero.
  const std::string digits = std::to_string(short_date_digits(date, order));
  std::string out = empty_template(picture);
  int pos = picture.last_digit_position;
  for (size_t k = digits.size(); k > 0 && pos >= 0; --k) {
    out[static_cast<size_t>(pos)] = digits[k - 1];
    pos = picture.previous_digit_position(pos);
  }
  return out;
}

bool is_refused_date(std::string_view text, const Picture& picture) {
  if (picture.kind != PictureKind::kDate) return false;
  const bool has_digit = text.find_first_of("0123456789") != std::string_view::npos;
  return has_digit && read_date(text, picture) == 0;
}

int32_t read_date(std::string_view text, const Picture& picture) {
  if (picture.kind != PictureKind::kDate) return 0;
  const platform::DateOrder order = platform::conventions().date_order;
  if (picture.date_format == DateFormat::kLong) {
    size_t after = 0;
    const int month = month_of_name(text, after);
    if (month == 0) return 0;
    // The digits around the name: the day and the year, or the other way
    // round when the year comes first.
    DigitRuns runs(text);
    if (order == platform::DateOrder::kYearMonthDay) {
      const int year = runs.next_year();
      return day_of(year, month, runs.next());
    }
    const int day = runs.next();
    return day_of(runs.next_year(), month, day);
  }
  DigitRuns runs(text);
  int year = -1;
  int month = -1;
  int day = -1;
  switch (order) {
    case platform::DateOrder::kMonthDayYear:
      month = runs.next();
      day = runs.next();
      year = runs.next_year();
      break;
    case platform::DateOrder::kDayMonthYear:
      day = runs.next();
      month = runs.next();
      year = runs.next_year();
      break;
    case platform::DateOrder::kYearMonthDay:
      year = runs.next_year();
      month = runs.next();
      day = runs.next();
      break;
  }
  return day_of(year, month, day);
}

}  // namespace screen
