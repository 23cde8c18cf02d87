#pragma once
#include "platform/clock.h"

namespace platform {

// The local date and time from the operating system.
class SystemClock : public Clock {
 public:
  DateTime now() override;
  DateTime local_time(int64_t utc_seconds) override;
};

}  // namespace platform
