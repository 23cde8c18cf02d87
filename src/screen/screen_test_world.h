#pragma once
// A fresh world for screen-layer tests (platform/test_world.h), with the
// terminal, the key script and the speaker at hand.

#include <string>

#include "platform/screen_dump.h"
#include "platform/test_world.h"
#include "screen/screen_model.h"
#include "storage/globals.h"

namespace screen::testing_world {

struct ScreenWorld : platform::TestWorld {
  // 1-based whole-screen rows, as the terminal shows them.
  std::string row_text(int row) const { return platform::dump_row(terminal.cells(), row - 1); }
  std::string row_colours(int row) const { return platform::dump_attribute_row(terminal.cells(), row - 1); }
  int beeps() const { return static_cast<int>(speaker.beeps().size()); }
};

}  // namespace screen::testing_world
