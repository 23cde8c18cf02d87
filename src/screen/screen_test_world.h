#pragma once
// A fresh world for screen-layer tests: a virtual terminal, a key script,
// a recording speaker, fresh screen state and record buffers.

#include <string>

#include "platform/screen_dump.h"
#include "platform/services.h"
#include "platform/virtual_terminal.h"
#include "screen/screen_model.h"
#include "storage/record.h"

namespace screen::testing_world {

struct ScreenWorld {
  ScreenWorld() { storage::globals() = storage::Globals{}; }
  ~ScreenWorld() { storage::globals() = storage::Globals{}; }

  platform::VirtualTerminal terminal;
  platform::ScriptedKeyboard keyboard;
  platform::RecordingSpeaker speaker;
  platform::ServicesScope services{{.terminal = &terminal, .keyboard = &keyboard, .speaker = &speaker}};
  ScreenScope screen_scope;

  // 1-based whole-screen rows, as the terminal shows them.
  std::string row_text(int row) const { return platform::dump_row(terminal.cells(), row - 1); }
  std::string row_colours(int row) const { return platform::dump_attribute_row(terminal.cells(), row - 1); }
  int beeps() const { return static_cast<int>(speaker.beeps().size()); }
};

}  // namespace screen::testing_world
