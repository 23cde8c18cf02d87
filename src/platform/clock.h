#pragma once
// The clock: the current date and time of day to the hundredth of a second.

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
