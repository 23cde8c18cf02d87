#pragma once
// Dates as day numbers: the count of days since 28 December 1800, so
// 1 January 1801 is day 4 and 31 December 2099 is day 109211. 0 means no
// date. The calendar is Gregorian restricted to 1801..2099 (1900 is not a
// leap year, 2000 is).

#include <cstdint>

namespace storage {

inline constexpr int32_t kFirstDay = 4;      // 1 January 1801
inline constexpr int32_t kLastDay = 109211;  // 31 December 2099

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The full year of a two-digit year (0..99), read as POSIX reads `%y`:
// 00-68 are 2000-2068, 69-99 are 1969-1999. Dates are typed with two-digit
// years in the short date picture, and reading them all as 19yy made every
// date of this century impossible to enter.
int full_year(int two_digit_year);

// The day number of a date, or 0 when the date is invalid. A year below 100
// is a two-digit year (see full_year).
int32_t day_number(int year, int month, int day);

// The date of a valid day number (kFirstDay..kLastDay); {0,0,0} otherwise.
Date date_of(int32_t day_number);

}  // namespace storage
