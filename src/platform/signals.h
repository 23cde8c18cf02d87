#pragma once
// The break flag: set by Ctrl-C (Ctrl-Break) at any time, consumed by the
// next break check of the program.

namespace platform {

struct Services;

class Signals {
 public:
  virtual ~Signals() = default;
  // Sets the flag (the interrupt handler, a decoded Ctrl-C key sequence, a test).
  virtual void raise_break() = 0;
  // Returns whether the flag was set and clears it.
  virtual bool take_break() = 0;
};

// A plain flag, for tests.
class BreakFlag : public Signals {
 public:
  void raise_break() override { set_ = true; }
  bool take_break() override {
    bool was = set_;
    set_ = false;
    return was;
  }

 private:
  bool set_ = false;
};

// The poll of a break check: lets the keyboard read waiting input (where a
// Ctrl-C can arrive as a key sequence), then takes the break flag. Returns
// false when no Signals service is installed.
bool poll_break(Services& s);

}  // namespace platform
