// The colours the screens really use, on an eight-colour terminal: from the
// main menu, keys open every submenu, table, form and help window and the
// printer prompt on a small fixture, and the system's pop-up windows (whose
// colours are constants) are added; every colour of
// every cell shown on the way (with whether the cell holds a shade
// character) must stay readable through the eight-colour mapping of the
// terminal adapter. Readable is judged on xterm's default eight colours,
// with bold shown as the bright colour, by the contrast ratio of the two
// colours of a cell.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app_test_world.h"
#include "app/expected_menus.h"
#include "app/menus.h"
#include "browse/expected_tables.h"
#include "platform/posix/terminal_colours.h"
#include "screen/key_codes.h"
#include "storage/catalogue.h"
#include "storage/record_ops.h"
#include "sys/popup_window.h"

namespace app {
namespace {

using namespace testing_world;
namespace k = screen::keys;

// The contrast of a cell as an eight-colour terminal shows it.
double eight_colour_contrast(uint8_t attribute, uint8_t character) {
  const platform::EightColours c = platform::eight_colours(attribute, character);
  return platform::xterm_contrast(c.foreground + (c.bold ? 8 : 0), c.background);
}

bool is_shade(uint8_t character) { return character >= 0xB0 && character <= 0xB2; }

class ScreenColours : public AppWorld {
 protected:
  ScreenColours() {
    for (const storage::FileDef* f : storage::FILES) storage::CREATE(*f);
    browse::expected::add_table_fixture();
  }

  // Runs MAIN on the keys until they run out and keeps every cell's colour
  // (with whether it is a shade character) of every screen shown. A blank
  // cell counts only for its background.
  void walk(const std::vector<int>& keys) {
    for (int key : keys) keyboard.add({key});
    run(MAIN);
    for (const platform::CellGrid& g : terminal.frames())
      for (const platform::Cell& c : g)
        if (c.character != ' ' && c.character != 0 && c.character != 0xFF && c.character != 0xDB)
          used.insert({c.attribute, is_shade(c.character)});
    terminal.clear_frames();
  }

  std::set<std::pair<uint8_t, bool>> used;
};

TEST_F(ScreenColours, EveryPairTheScreensUseIsReadableOnEightColours) {
  walk({k::kF1, k::kEsc});  // the main menu and its help
  for (const expected::Submenu& m : expected::submenus()) {
    const int items = static_cast<int>(m.items.size()) - 1;  // without EXIT
    for (int item = 0; item < items; ++item) {
      std::vector<int> keys = expected::open_keys(m.main_row);
      keys.insert(keys.end(), {k::kF1, k::kEsc});
      keys.insert(keys.end(), static_cast<size_t>(item), k::kDown);
      if (std::string(m.name) == "REPORTS") {
        // The printer prompt, its help, then the report printed.
        keys.insert(keys.end(), {k::kEnter, k::kF1, k::kEsc, k::kEnter});
      } else {
        // The table and its help; a new record's form and its help; the
        // second row's form, whose first field's lookup (the inventory
        // form) or Esc ends it; the delete form.
        keys.insert(keys.end(), {k::kEnter, k::kF1, k::kEsc, k::kIns, k::kF1, k::kEsc, k::kCtrlEsc, k::kDown,
                                 k::kEnter, k::kCtrlEsc, k::kDel, k::kCtrlEsc, k::kEsc});
      }
      walk(keys);
    }
  }
  // The popup windows of the system draw outside any screen definition.
  for (uint8_t a : {sys::kWindowColour, static_cast<uint8_t>(sys::kWindowColour | sys::kBlink)})
    used.insert({a, false});
  used.insert({sys::kShadowColour, false});
  used.insert({sys::kShadowColour, true});

  // The walk reached the help windows, the forms' highlight and the tables.
  std::set<uint8_t> attributes;
  for (const auto& [a, shade] : used) attributes.insert(a);
  for (uint8_t a : {0x6E, 0x6F, 0x4F, 0x1F, 0x71})
    EXPECT_TRUE(attributes.count(a)) << "the walk never showed colour " << std::hex << int{a};

  for (const auto& [a, shade] : used) {
    char name[64];
    std::snprintf(name, sizeof name, "colour %02X%s", a, shade ? " (shade character)" : "");
    EXPECT_GE(eight_colour_contrast(a, shade ? 0xB1 : 'A'), platform::kMinimumContrast) << name;
    if (shade) {
      EXPECT_FALSE(platform::eight_colours(a, 0xB1).bold) << name;
    }
  }
}

}  // namespace
}  // namespace app
