#pragma once
// The keyboard: key codes (platform/key_codes.h), read blocking or polled.

namespace platform {

// Thrown by read_key() when input has ended for good (hang-up, end of
// file). It is not a std::exception, so that no handler for ordinary errors
// swallows it: it unwinds to main(), which ends the program cleanly.
struct InputClosed {};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next key and returns its code.
  virtual int read_key() = 0;
  // True when a key is waiting; never blocks. Reading pending input here
  // also notices a Ctrl-C that arrives as a key sequence (see Signals).
  virtual bool key_waiting() = 0;
};

}  // namespace platform
