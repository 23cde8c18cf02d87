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

// The day number of a date, or 0 when the date is invalid. A year below 100
// means 1900 plus the year.
int32_t day_number(int year, int month, int day);

// The date of a valid day number (kFirstDay..kLastDay); {0,0,0} otherwise.
Date date_of(int32_t day_number);

}  // namespace storage
