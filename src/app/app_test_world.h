#pragma once
// A whole program's world for tests of the start-up procedure and the
// menus (platform/test_world.h), with a terminal that keeps every distinct
// screen it was shown and file services that report each open. The screen
// is captured each time the program waits for a key.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/screen_dump.h"
#include "platform/test_world.h"
#include "screen/screen_model.h"
#include "storage/engine_state.h"
#include "storage/halt.h"
#include "storage/record.h"

namespace app::testing_world {

// A virtual terminal that keeps each grid it was shown that differs from
// the one before.
class FilmingTerminal : public platform::VirtualTerminal {
 public:
  void show(const platform::CellGrid& cells) override {
    if (!last_ || *last_ != cells) frames_.push_back(cells);
    last_ = cells;
    VirtualTerminal::show(cells);
  }
  const std::vector<platform::CellGrid>& frames() const { return frames_; }
  // Forgets the frames kept so far; the next frame is kept only if it
  // differs from the last one shown.
  void clear_frames() { frames_.clear(); }

 private:
  std::vector<platform::CellGrid> frames_;
  std::optional<platform::CellGrid> last_;
};

// File services that report every open to a hook before passing it on.
class WatchedFiles : public platform::Files {
 public:
  explicit WatchedFiles(platform::Files& inner) : inner_(inner) {}
  std::function<void(const std::string& path, platform::Access access)> on_open;

  std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                       int& error) override {
    if (on_open) on_open(path, access);
    return inner_.open(path, access, error);
  }
  int remove(const std::string& path) override { return inner_.remove(path); }
  bool exists(const std::string& path) override { return inner_.exists(path); }
  std::string full_path(const std::string& name) override { return inner_.full_path(name); }
  int sync_directory(const std::string& path) override { return inner_.sync_directory(path); }

 private:
  platform::Files& inner_;
};

// A screen as text and colours, for comparisons: rows 1..25.
struct Screen {
  std::vector<std::string> text;
  std::vector<std::string> colours;
  friend bool operator==(const Screen&, const Screen&) = default;
};

// Shown by GoogleTest as its rows of text and colours.
inline void PrintTo(const Screen& s, std::ostream* out) {
  *out << "\n";
  for (size_t r = 0; r < s.text.size(); ++r)
    *out << s.text[r] << " | " << (r < s.colours.size() ? s.colours[r] : "") << "\n";
}

inline Screen screen_of(const platform::CellGrid& cells) {
  Screen s;
  for (int r = 0; r < platform::kScreenRows; ++r) {
    s.text.push_back(platform::dump_row(cells, r));
    s.colours.push_back(platform::dump_attribute_row(cells, r));
  }
  return s;
}

// Reads a golden screen file: 25 rows of characters, "--", 25 rows of
// colour runs; lines starting with '#' before the rows are comments.
inline Screen read_golden(const std::string& name) {
  std::ifstream in(std::string(INV_SOURCE_DIR) + "/src/app/testdata/" + name);
  Screen s;
  std::string line;
  bool colours = false;
  while (std::getline(in, line)) {
    if (s.text.empty() && !colours && line.rfind('#', 0) == 0) continue;
    if (line == "--") {
      colours = true;
      continue;
    }
    (colours ? s.colours : s.text).push_back(line);
  }
  return s;
}

// The cells of a screen: characters back to code page 437, colours from
// their runs.
inline platform::CellGrid grid_of(const Screen& s) {
  platform::CellGrid g;
  g.fill(platform::Cell{' ', 0x07});
  for (int r = 0; r < platform::kScreenRows && r < static_cast<int>(s.text.size()); ++r) {
    const std::string& t = s.text[r];
    int c = 0;
    for (size_t i = 0; i < t.size() && c < platform::kScreenColumns; ++c) {
      const auto b = static_cast<unsigned char>(t[i]);
      const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t u = n == 1 ? b : b & (0xFF >> (n + 1));
      for (size_t k = 1; k < n && i + k < t.size(); ++k) u = (u << 6) | (t[i + k] & 0x3F);
      i += n;
      g[platform::cell_index(r, c)].character = static_cast<uint8_t>(platform::unicode_to_cp437(u));
    }
  }
  for (int r = 0; r < platform::kScreenRows && r < static_cast<int>(s.colours.size()); ++r) {
    std::istringstream runs(s.colours[r]);
    std::string run;
    int c = 0;
    while (runs >> run) {
      const int attribute = std::stoi(run.substr(0, run.find(':')), nullptr, 16);
      for (int n = std::stoi(run.substr(run.find(':') + 1)); n > 0 && c < platform::kScreenColumns; --n, ++c)
        g[platform::cell_index(r, c)].attribute = static_cast<uint8_t>(attribute);
    }
  }
  return g;
}

// Differences between two screens, row by row, for a readable failure.
inline std::string differences(const Screen& got, const Screen& want) {
  std::ostringstream out;
  for (size_t r = 0; r < want.text.size() || r < got.text.size(); ++r) {
    auto at = [](const std::vector<std::string>& v, size_t i) { return i < v.size() ? v[i] : "<missing>"; };
    if (at(got.text, r) != at(want.text, r))
      out << "row " << r + 1 << " text\n  got  " << at(got.text, r) << "\n  want " << at(want.text, r)
          << "\n";
    if (at(got.colours, r) != at(want.colours, r))
      out << "row " << r + 1 << " colours\n  got  " << at(got.colours, r) << "\n  want "
          << at(want.colours, r) << "\n";
  }
  return out.str();
}

class AppWorld : public ::testing::Test {
 protected:
  AppWorld() {
    world.services().files = &files;
    world.services().terminal = &terminal;
    storage::set_halt_handler([](const storage::ProgramHalt&) {});
    keyboard.on_wait([this] { waits.push_back(screen_of(terminal.cells())); });
  }
  // Files still open are closed through `files` while it stands.
  ~AppWorld() override { world.reset(); }

  // Runs a procedure until it returns or the key script runs out; true
  // when it returned by itself.
  bool run(void (*procedure)()) {
    try {
      procedure();
    } catch (const platform::KeyScriptEnd&) {
      return false;
    }
    return true;
  }

  Screen shown() const { return screen_of(terminal.cells()); }

  platform::TestWorld world;
  platform::MemoryFiles& memory = world.files;
  WatchedFiles files{memory};
  platform::FixedClock& clock = world.clock;
  FilmingTerminal terminal;
  platform::ScriptedKeyboard& keyboard = world.keyboard;
  platform::RecordingSpeaker& speaker = world.speaker;
  platform::RecordingPrinter& printer = world.printer;
  platform::BreakFlag& signals = world.signals;
  std::vector<Screen> waits;  // the screen at each key wait, in order
};

}  // namespace app::testing_world
