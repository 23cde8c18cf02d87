/*
 * Reads the operating system's wall clock and turns seconds since the epoch into local DateTime
 * fields, moving tm's year up from 1900 and its month from 0-based to 1-based.
 */
#include "platform/posix/system_clock.h"

#include <sys/time.h>
#include <time.h>

namespace platform {

DateTime SystemClock::now() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &local);
  // The last field is hundredths of a second: 345678 microseconds gives 34.
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(tv.tv_usec / 10000)};
}

DateTime SystemClock::local_time(int64_t utc_seconds) {
  tm local{};
  const time_t seconds = static_cast<time_t>(utc_seconds);
  // When localtime_r cannot convert the value, the UTC breakdown is returned instead.
  if (!localtime_r(&seconds, &local)) return utc_date_time(utc_seconds);
  return DateTime{
      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

}  // namespace platform
