// Date pictures: day number to text and text back to day number.

#include <array>
#include <string>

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

}  // namespace

std::string format_date(int32_t day_number, const Picture& picture) {
  if (picture.kind != PictureKind::kDate) return format(day_number, picture);
  if (day_number < storage::kFirstDay || day_number > storage::kLastDay) return empty_template(picture);
  const storage::Date date = storage::date_of(day_number);
  if (picture.date_format == DateFormat::kLong) {
    std::string text = std::string(kMonthNames[static_cast<size_t>(date.month - 1)]) + " " +
                       std::to_string(date.day) + ", " + std::to_string(date.year);
    text.resize(picture.width, ' ');
    return text;
  }
  // Short date: mmddyy as one number, so the month has no leading zero.
  const std::string digits = std::to_string(date.month * 10000 + date.day * 100 + date.year % 100);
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
  if (picture.date_format == DateFormat::kLong) {
    size_t after = 0;
    const int month = month_of_name(text, after);
    if (month == 0) return 0;
    DigitRuns runs(text, after);
    const int day = runs.next();
    const int year = runs.next_year();
    return day_of(year, month, day);
  }
  DigitRuns runs(text);
  const int month = runs.next();
  const int day = runs.next();
  const int year = runs.next_year();
  return day_of(year, month, day);
}

}  // namespace screen
