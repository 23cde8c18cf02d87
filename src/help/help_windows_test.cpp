// The nineteen help windows: each one cell by cell over a stand-in caller,
// the caller's screen restored when it closes, and what each key does in a
// help window.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "help/expected_help_windows.h"
#include "help/help.h"
#include "platform/cp437.h"
#include "platform/screen_dump.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "screen/screen_state.h"
#include "screen/screen_test_world.h"
#include "storage/globals.h"

namespace help {
namespace {

namespace keys = screen::keys;
using screen::testing_world::ScreenWorld;

using namespace expected;

void fill_screen() {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) screen::put_cell(r, c, kFill, kFillColour);
  screen::present();
}

std::string shown(const ScreenWorld& world) { return platform::dump_screen(world.terminal.cells()); }

TEST(HelpWindows, EachWindowCellByCellAndTakenDownOnEsc) {
  for (const ExpectedHelp& h : kHelps) {
    SCOPED_TRACE(h.name);
    ScreenWorld world;
    fill_screen();
    std::vector<std::string> waits;
    bool cursor_shown = true;
    world.keyboard.on_wait([&] {
      waits.push_back(shown(world));
      cursor_shown = world.terminal.cursor_visible();
    });
    world.keyboard.add({keys::kEsc});
    h.procedure();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0], platform::dump_screen(expected_screen(h)));
    EXPECT_FALSE(cursor_shown);
    screen::present();
    EXPECT_EQ(shown(world), platform::dump_screen(filled_grid()));
    EXPECT_EQ(world.beeps(), 0);
  }
}

// A stand-in caller: a full-screen pop-up over the filled screen with a
// two-item menu, running the screen procedure loop with F1 calling `help`
// and selecting the same field again afterwards.
using namespace screen::def;
constexpr screen::Item kCallerItems[] = {
    stop_field(1, 1),
    menu_field(1, 1, 2),
    menu_item(24, 3, "FIRST", 0x70, 0x20),
    menu_item(24, 12, "SECOND", 0x70, 0x20),
};
constexpr screen::ScreenDef kCaller{
    .flags = screen::kPopUpWindow, .colour = kFillColour, .items = kCallerItems};

void run_caller(void (*help)()) {
  auto caller = screen::OPEN_SCREEN(kCaller);
  for (;;) {
    screen::TRAP_KEYS();
    screen::TRAP_KEYS(keys::kCtrlEsc);
    screen::TRAP_KEYS(keys::kF1);
    screen::ACCEPT();
    if (screen::LAST_KEY() == keys::kF1) {
      help();
      screen::SELECT_FIELD(screen::kCurrent);
      continue;
    }
    if (screen::LAST_KEY() == keys::kCtrlEsc) return;
  }
}

TEST(HelpWindows, F1ThenEscRestoresTheCallerExactly) {
  for (const ExpectedHelp& h : kHelps) {
    SCOPED_TRACE(h.name);
    ScreenWorld world;
    fill_screen();
    storage::globals().ACTION = storage::Action::kDelete;
    std::vector<std::string> waits;
    world.keyboard.on_wait([&] { waits.push_back(shown(world)); });
    world.keyboard.add({keys::kF1, keys::kEsc, keys::kCtrlEsc});
    run_caller(h.procedure);
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_NE(waits[1], waits[0]);  // the help window was up
    EXPECT_EQ(waits[2], waits[0]);  // and left nothing behind, the menu bar back on FIRST
    EXPECT_EQ(storage::globals().ACTION, storage::Action::kDelete);
    EXPECT_EQ(world.beeps(), 0);
  }
}

TEST(HelpWindows, KeysInAHelpWindow) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool closes;
    int beeps;
  };
  const Case cases[] = {
      {"Esc closes", {keys::kEsc}, true, 0},
      {"Enter closes", {keys::kEnter}, true, 0},
      {"Ctrl-Enter closes", {keys::kCtrlEnter}, true, 0},
      {"Ctrl-Esc closes", {keys::kCtrlEsc}, true, 0},
      {"F1 beeps and the window stays", {keys::kF1}, false, 1},
      {"a blank beeps, then Enter closes", {' ', keys::kEnter}, true, 1},
      {"a letter beeps, then Esc closes", {'q', keys::kEsc}, true, 1},
      {"Up does nothing", {keys::kUp, keys::kUp}, false, 0},
      {"Up, then Esc closes", {keys::kUp, keys::kEsc}, true, 0},
      {"other keys beep each time", {keys::kDown, keys::kTab, keys::kF1, 'Z', keys::kEnter}, true, 4},
  };
  // A cleared window and a transparent one.
  const ExpectedHelp* windows[] = {&by_name("LOCFRM_HELP"), &by_name("INVCATG_HELP")};
  for (const ExpectedHelp* h : windows) {
    const std::string open = platform::dump_screen(expected_screen(*h));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(h->name) + ": " + c.what);
      ScreenWorld world;
      fill_screen();
      std::vector<std::string> waits;
      world.keyboard.on_wait([&] { waits.push_back(shown(world)); });
      for (int key : c.keys) world.keyboard.add({key});
      bool closed = true;
      try {
        h->procedure();
      } catch (const platform::KeyScriptEnd&) {
        closed = false;
      }
      EXPECT_EQ(closed, c.closes);
      EXPECT_EQ(world.keyboard.keys_left(), 0u);
      // Every wait shows the window unchanged: no key leaves a mark in it.
      EXPECT_EQ(waits.size(), c.keys.size() + (closed ? 0 : 1));
      for (const std::string& w : waits) EXPECT_EQ(w, open);
      ASSERT_EQ(world.beeps(), c.beeps);
      for (const auto& beep : world.speaker.beeps())
        EXPECT_EQ(beep, (platform::RecordingSpeaker::Beep{150, 110}));
      if (closed) {
        screen::present();
        EXPECT_EQ(shown(world), platform::dump_screen(filled_grid()));
      }
    }
  }
}

}  // namespace
}  // namespace help
