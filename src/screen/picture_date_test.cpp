/*
 * Tests the date pictures under the default conventions, whose expected texts are in
 * month-day-year order. format_date turns day numbers into the short "mm/dd/yy" form and the long
 * month-name form, and read_date turns typed texts back into day numbers. Any text that names no
 * real date reads as 0. A sweep over the whole range checks that formatting and then reading back
 * returns the same day, or its windowed twin for short dates.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/picture.h"
#include "screen/pictures.h"
#include "storage/day_number.h"

namespace screen {
namespace {

using storage::day_number;

// Days 3 and 109212 show the empty template while 4 and 109211 are formatted, so these pairs
// bracket the range format_date accepts. A date the calendar lacks, such as 1900-02-29, also shows
// the empty template.
TEST(DatePicture, FormatsDayNumbers) {
  struct Case {
    const Picture* picture;
    int32_t day;
    std::string expected;
  };
  // The short date drops only its first part's leading zero, so 1990-01-05 shows " 1/05/90".
  const Case cases[] = {
      {&kShortDatePicture, day_number(1989, 12, 25), "12/25/89"},
      {&kShortDatePicture, day_number(1990, 1, 5), " 1/05/90"},
      {&kShortDatePicture, day_number(2000, 1, 1), " 1/01/00"},
      {&kShortDatePicture, 109211, "12/31/99"},
      {&kShortDatePicture, 4, " 1/01/01"},
      {&kShortDatePicture, 72746, " 2/29/00"},
      {&kShortDatePicture, 109212, "  /  /  "},
      {&kShortDatePicture, 3, "  /  /  "},
      {&kShortDatePicture, 0, "  /  /  "},
      {&kShortDatePicture, -1, "  /  /  "},
      {&kShortDatePicture, day_number(1900, 2, 29), "  /  /  "},
      {&kLongDatePicture, day_number(1989, 10, 5), "October 5, 1989   "},
      {&kLongDatePicture, day_number(1989, 9, 30), "September 30, 1989"},
      {&kLongDatePicture, 72746, "February 29, 2000 "},
      {&kLongDatePicture, 4, "January 1, 1801   "},
      {&kLongDatePicture, 0, "            ,     "},
  };
  for (const Case& c : cases) EXPECT_EQ(format_date(c.day, *c.picture), c.expected) << c.day;
  // Pins the day number that the table's 72746 entries stand for.
  EXPECT_EQ(day_number(2000, 2, 29), 72746);
}

TEST(DatePicture, ReadsBackDayNumbers) {
  struct Case {
    const Picture* picture;
    std::string text;
    int32_t expected;
  };
  // A digit run too long for any part saturates, so "99999999999/1/1" gives 0. "0025" counts as
  // four digits, so it is the year 25, which lies outside the calendar.
  const Case cases[] = {
      {&kShortDatePicture, "12/25/89", day_number(1989, 12, 25)},
      {&kShortDatePicture, " 1/05/90", 69039},
      {&kShortDatePicture, "1/5/90", 69039},
      {&kShortDatePicture, "12-25-1989", day_number(1989, 12, 25)},
      // Two-digit years as POSIX reads %y: 00-68 are 20yy, 69-99 are 19yy.
      {&kShortDatePicture, " 1/05/25", day_number(2025, 1, 5)},
      {&kShortDatePicture, "1/5/25", day_number(2025, 1, 5)},
      {&kShortDatePicture, " 1/01/00", day_number(2000, 1, 1)},
      {&kShortDatePicture, " 2/29/00", 72746},  // 2000 is a leap year
      {&kShortDatePicture, " 2/29/04", day_number(2004, 2, 29)},
      {&kShortDatePicture, "12/31/68", day_number(2068, 12, 31)},
      {&kShortDatePicture, " 1/01/69", day_number(1969, 1, 1)},
      {&kShortDatePicture, "12/31/99", day_number(1999, 12, 31)},
      {&kShortDatePicture, " 1/05/5", day_number(2005, 1, 5)},
      // A year typed with four digits is taken as written.
      {&kShortDatePicture, "1/5/1925", day_number(1925, 1, 5)},
      {&kShortDatePicture, "1/5/2068", day_number(2068, 1, 5)},
      {&kShortDatePicture, "1/5/0025", 0},
      {&kShortDatePicture, "1/5/2100", 0},
      {&kShortDatePicture, "13/01/90", 0},
      {&kShortDatePicture, " 1/05/  ", 0},
      {&kShortDatePicture, "  /  /  ", 0},
      {&kShortDatePicture, "99999999999/1/1", 0},
      {&kLongDatePicture, "October 5, 1989   ", day_number(1989, 10, 5)},
      {&kLongDatePicture, "february 29, 2000", 72746},
      {&kLongDatePicture, "October 5, 1925   ", day_number(1925, 10, 5)},
      {&kLongDatePicture, "October 5, 25", day_number(2025, 10, 5)},
      {&kLongDatePicture, "February 29, 1900", 0},
      {&kLongDatePicture, "Octobre 5, 1989", 0},
      {&kLongDatePicture, "            ,     ", 0},
  };
  // A refused text gives 0, the same value read_date returns for a picture that is not a date.
  for (const Case& c : cases) EXPECT_EQ(read_date(c.text, *c.picture), c.expected) << c.text;
}

// The long date keeps the century, so every day reads back to itself; the
// short date reads every day of 1969-2068 back to itself and every other day
// into that window.
TEST(DatePicture, EveryDayRoundTrips) {
  // The short date keeps only two year digits, so a day in 1925 reads back as the same month and
  // day in 2025. The expected day is rebuilt through the same 00-68 window.
  for (int32_t n = storage::kFirstDay; n <= storage::kLastDay; ++n) {
    ASSERT_EQ(read_back(format_date(n, kLongDatePicture), kLongDatePicture), n);
    const storage::Date d = storage::date_of(n);
    const int windowed = d.year % 100 <= 68 ? 2000 + d.year % 100 : 1900 + d.year % 100;
    const int32_t expected = d.year == windowed ? n : day_number(windowed, d.month, d.day);
    ASSERT_EQ(read_back(format_date(n, kShortDatePicture), kShortDatePicture), expected) << n;
  }
}

}  // namespace
}  // namespace screen
