#pragma once
// The clock: the current date and time of day to the hundredth of a second,
// and the local date and time of a moment given in seconds since 1970 UTC
// (the form the history of changes keeps).

#include <cstdint>

namespace platform {

struct DateTime {
  int year = 1801;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
  // `utc_seconds` since 1970-01-01 00:00 UTC as a local date and time
  // (hundredths 0). This one keeps UTC, as the clocks of tests do; the
  // system's clock applies the operating system's time zone.
  virtual DateTime local_time(int64_t utc_seconds) { return utc_date_time(utc_seconds); }
  static DateTime utc_date_time(int64_t utc_seconds);
};

// A clock that stands still at a set time, for tests and reproducible runs.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime t = {}) : time_(t) {}
  DateTime now() override { return time_; }
  void set(DateTime t) { time_ = t; }

 private:
  DateTime time_;
};

}  // namespace platform
