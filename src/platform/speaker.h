#pragma once
// The speaker: a tone of a frequency for a duration.

namespace platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void beep(int frequency_hz, int duration_ms) = 0;
};

}  // namespace platform
