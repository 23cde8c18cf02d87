/*
 * Polls for a break, allowing keyboard or signals to be unset.
 */
#include "platform/signals.h"

#include "platform/keyboard.h"
#include "platform/services.h"

namespace platform {

bool poll_break(Services& s) {
  // The answer is ignored; the call is made for the input it reads.
  if (s.keyboard) s.keyboard->key_waiting();
  return s.signals && s.signals->take_break();
}

}  // namespace platform
