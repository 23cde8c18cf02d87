/*
 * Checks day numbers against known dates, the two-digit year pivot, and that date_of inverts
 * day_number for every valid day.
 */
#include "storage/day_number.h"

#include <gtest/gtest.h>

namespace storage {
namespace {

TEST(DayNumber, KnownDates) {
  struct Case {
    int y, m, d;
    int32_t n;
  };
  // Cases expecting 0 must be rejected: 1900-02-29 (not a leap year), years just outside
  // 1801..2099, month 13, April 31 and day 0.
  const Case cases[] = {
      {1801, 1, 1, 4},   {1901, 1, 1, 36528}, {1990, 1, 1, 69035},  {2099, 12, 31, 109211},
      {90, 1, 5, 69039}, {1900, 2, 29, 0},    {2000, 2, 29, 72746}, {1800, 12, 31, 0},
      {2100, 1, 1, 0},   {1990, 13, 1, 0},    {1990, 4, 31, 0},     {1990, 1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(day_number(c.y, c.m, c.d), c.n) << c.y << "-" << c.m << "-" << c.d;
}

// Years below 100 are two-digit years, split as POSIX splits %y.
TEST(DayNumber, TwoDigitYearsPivotAt69) {
  struct Case {
    int yy, full;
  };
  const Case cases[] = {{0, 2000}, {25, 2025}, {68, 2068}, {69, 1969}, {89, 1989}, {99, 1999}};
  for (const Case& c : cases) {
    EXPECT_EQ(full_year(c.yy), c.full) << c.yy;
    EXPECT_EQ(day_number(c.yy, 1, 5), day_number(c.full, 1, 5)) << c.yy;
  }
  EXPECT_EQ(day_number(0, 2, 29), 72746);  // 2000 is a leap year, 1900 is not
}

TEST(DayNumber, EveryValidDayRoundTrips) {
  int32_t expected = kFirstDay;
  // Every n in range must map to a date whose day number is n again, so date_of and day_number are
  // exact inverses over the whole range.
  for (int32_t n = kFirstDay; n <= kLastDay; ++n) {
    Date d = date_of(n);
    ASSERT_EQ(day_number(d.year, d.month, d.day), expected) << n;
    ++expected;
  }
  EXPECT_EQ(date_of(0).year, 0);
  EXPECT_EQ(date_of(kLastDay + 1).year, 0);
}

}  // namespace
}  // namespace storage
