#pragma once
// A fresh world for the runtime-message tests (platform/test_world.h): the
// screen covered with a pattern (so that shadows and restoring show) and
// the runtime messages installed.

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_dump.h"
#include "platform/test_world.h"
#include "screen/screen_model.h"
#include "screen/screen_state.h"
#include "sys/system.h"

namespace sys::testing_world {

// The pattern under the windows: light shade, yellow on blue.
inline constexpr platform::Cell kBackground{0xB0, 0x1E};

struct SystemWorld : platform::TestWorld {
  SystemWorld() : TestWorld({.year = 2024, .month = 3, .day = 7, .hour = 14, .minute = 30}) {
    screen::screen_state().cells.fill(kBackground);
    screen::screen_state().changed = true;
    screen::present();
    install();
  }

  // Keeps what the terminal shows each time a key is awaited.
  void record_waits() {
    keyboard.on_wait([this] { waits.push_back(terminal.cells()); });
  }
  std::vector<platform::CellGrid> waits;

  // 1-based rows of a grid.
  static std::string text(const platform::CellGrid& g, int row) { return platform::dump_row(g, row - 1); }
  static std::string colours(const platform::CellGrid& g, int row) {
    return platform::dump_attribute_row(g, row - 1);
  }
  int beeps() const { return static_cast<int>(speaker.beeps().size()); }
};

// n copies of a piece of text.
inline std::string rep(std::string_view piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}
// The background pattern, n cells wide.
inline std::string bg(int n) { return rep("░", n); }
inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

}  // namespace sys::testing_world
