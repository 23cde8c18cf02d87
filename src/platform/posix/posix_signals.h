#pragma once
// The break flag on a POSIX system: Ctrl-C raises SIGINT, whose handler only
// sets the flag. Construct it after the console (whose library installs its
// own SIGINT handler when it starts); the destructor puts the previous
// handler back. One instance at a time.

#include "platform/signals.h"

namespace platform {

class PosixSignals : public Signals {
 public:
  PosixSignals();
  ~PosixSignals() override;
  PosixSignals(const PosixSignals&) = delete;
  PosixSignals& operator=(const PosixSignals&) = delete;

  void raise_break() override;
  bool take_break() override;
};

}  // namespace platform
