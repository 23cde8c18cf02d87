#include "storage/day_number.h"

#include <gtest/gtest.h>

namespace storage {
namespace {

TEST(DayNumber, KnownDates) {
  struct Case {
    int y, m, d;
    int32_t n;
  };
  const Case cases[] = {
      {1801, 1, 1, 4},   {1901, 1, 1, 36528}, {1990, 1, 1, 69035},  {2099, 12, 31, 109211},
      {90, 1, 5, 69039}, {1900, 2, 29, 0},    {2000, 2, 29, 72746}, {1800, 12, 31, 0},
      {2100, 1, 1, 0},   {1990, 13, 1, 0},    {1990, 4, 31, 0},     {1990, 1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(day_number(c.y, c.m, c.d), c.n) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DayNumber, EveryValidDayRoundTrips) {
  int32_t expected = kFirstDay;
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
