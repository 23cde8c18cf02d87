#pragma once
#include "platform/clock.h"

namespace platform {

// The local date and time from the operating system.
class SystemClock : public Clock {
 public:
  DateTime now() override;
};

}  // namespace platform
