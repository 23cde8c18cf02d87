// TEMPORARY placeholder until src/system/ is merged: stop() waits for Esc
// (quit) or Enter (continue) without drawing its window, and the break
// check does nothing. Delete this file when src/system/ defines them.

#include "screen/key_codes.h"
#include "screen/screen_state.h"
#include "system/system.h"

namespace sys {

void stop(std::string_view) {
  for (;;) {
    const int key = screen::read_key();
    if (key == screen::keys::kEsc) throw ProgramExit{0};
    if (key == screen::keys::kEnter) return;
  }
}

void check_break() {}

}  // namespace sys
