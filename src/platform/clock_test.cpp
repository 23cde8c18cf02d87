/*
 * Checks Clock::local_time, through a FixedClock whose local time is UTC, against known civil
 * dates around the epoch, leap days, the leap day 2100 lacks and a date before 1970.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <array>

namespace platform {
namespace {

// Moments around the ends of months, leap days, centuries and the epoch.
TEST(ClockLocalTime, SecondsSince1970AreTheCivilDateAndTimeInUtc) {
  struct Case {
    int64_t seconds;
    DateTime expected;
  };
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 59, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0, 0}},
      {951868799, {2000, 2, 29, 23, 59, 59, 0}},
      {951868800, {2000, 3, 1, 0, 0, 0, 0}},
      {1709650029, {2024, 3, 5, 14, 47, 9, 0}},
      {4107542399, {2100, 2, 28, 23, 59, 59, 0}},
      {4107542400, {2100, 3, 1, 0, 0, 0, 0}},  // 2100 is no leap year
      {-5364662400, {1800, 1, 1, 0, 0, 0, 0}},
  };
  FixedClock clock;
  for (const Case& c : cases) {
    // FixedClock does not override local_time, so this runs the base class's utc_date_time.
    const DateTime t = clock.local_time(c.seconds);
    // Hundredths are left out of the comparison, and a failure prints the seconds of its case.
    EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::array{c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                          c.expected.minute, c.expected.second}))
        << c.seconds;
  }
}

}  // namespace
}  // namespace platform
