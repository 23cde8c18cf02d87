/*
 * Converts between dates in 1801..2099 and day numbers: day_number validates a date and calls
 * count, and date_of inverts count by estimating the year and then searching.
 */
#include "storage/day_number.h"

namespace storage {
namespace {

constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool is_leap(int year) { return year % 4 == 0 && year != 1900; }

int month_length(int year, int month) {
  static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kLength[month - 1] + (month == 2 && is_leap(year) ? 1 : 0);
}

// The formula itself, for a date already known to be valid.
int32_t count(int year, int month, int day) {
  // Four years hold 1461 days; +3 up to 1900 and +2 after it absorb 1900 not being a leap year.
  // E.g. 1990-01-05: 189*1461/4 = 69032, +0 +5 +2 = 69039.
  return (year - 1801) * 1461 / 4 + kDaysBefore[month - 1] + day + (year <= 1900 ? 3 : 2) +
         (month > 2 && is_leap(year) ? 1 : 0);
}

}  // namespace

int full_year(int two_digit_year) { return two_digit_year + (two_digit_year <= 68 ? 2000 : 1900); }

int32_t day_number(int year, int month, int day) {
  if (year >= 0 && year < 100) year = full_year(year);
  if (year < 1801 || year > 2099 || month < 1 || month > 12) return 0;
  if (day < 1 || day > month_length(year, month)) return 0;
  return count(year, month, day);
}

Date date_of(int32_t n) {
  if (n < kFirstDay || n > kLastDay) return {};
  // Truncation can make this estimate miss by a year, so both loops correct it. For n = 72746 it
  // gives 2000, month 2 starts at 72718, and the day is 72746-72718+1 = 29.
  int year = 1801 + static_cast<int>((static_cast<int64_t>(n - kFirstDay) * 4) / 1461);
  if (year > 2099) year = 2099;
  while (year > 1801 && count(year, 1, 1) > n) --year;
  while (year < 2099 && count(year + 1, 1, 1) <= n) ++year;
  int month = 12;
  while (month > 1 && count(year, month, 1) > n) --month;
  return Date{year, month, n - count(year, month, 1) + 1};
}

}  // namespace storage
