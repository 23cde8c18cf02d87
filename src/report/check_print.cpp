#include "report/check_print.h"

#include <string_view>

#include "report/print_engine.h"
#include "screen/direct_output.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "storage/globals.h"

namespace report {
namespace {

using namespace std::string_view_literals;
using namespace screen::def;
namespace keys = screen::keys;

constexpr int kWhiteOnBrown = 0x6F;
constexpr int kYellowOnBrown = 0x6E;
constexpr int kYellowOnRed = 0x4E;
constexpr int kShadow = 0x05;  // magenta on black, over the characters kept

// The frame: 46 columns over rows 1 to 12, a divider on row 7 between the
// upper panel (the instruction) and the lower one (the system's name). The
// shadow takes the two columns right of the frame from row 2 and the row
// under it from column 2.
constexpr screen::Item kItems[] = {
    colour_area(8, 4, 4, 40, kYellowOnBrown),
    colour_area(2, 47, 11, 2, kShadow, screen::kKeepCharacters),
    colour_area(13, 2, 1, 47, kShadow, screen::kKeepCharacters),
    repeat_group(10, 1, 1, 0),
    text(1, 1, "\xC9\xFF\xCD\x2C\xBB"sv, kWhiteOnBrown, screen::kRunLength),
    text(2, 1, "\xBA\xFF\x00\x2C\xBA"sv, kWhiteOnBrown, screen::kRunLength | screen::kTransparentNul)
        .in_group(1),
    text(7, 1, "\xCC\xFF\xCD\x2C\xB9"sv, kWhiteOnBrown, screen::kRunLength),
    text(12, 1, "\xC8\xFF\xCD\x2C\xBC"sv, kWhiteOnBrown, screen::kRunLength),
    text(3, 5, "MAKE SURE THE PRINTER IS ON AND PRESS", kWhiteOnBrown),
    text(5, 11, "<", kWhiteOnBrown),
    text(5, 12, "ENTER", kYellowOnRed),
    text(5, 17, "> TO START PRINTING", kWhiteOnBrown),
    text(9, 5, "KORVANDELL INVENTORY MANAGEMENT SYSTEM", kYellowOnBrown),
    stop_field(11, 33),                     // 1: Esc on the pause field leaves through it
    pause_field(3, 3, " ", kWhiteOnBrown),  // 2: waits for Enter
    stop_field(3, 4),                       // 3: reached after Enter
};

constexpr int kLastField = 3;

constexpr screen::ScreenDef kCheckPrintScreen{.flags = screen::kClearedWindow,
                                              .colour = kWhiteOnBrown,
                                              .rows = 13,
                                              .columns = 48,
                                              .row = 6,
                                              .column = 16,
                                              .items = kItems};

}  // namespace

// The screen procedure loop with the cancel and complete keys trapped and no
// help. The report prints whatever the operator does here, so every way out
// simply returns.
void CHECK_PRINT() {
  auto screen = screen::OPEN_SCREEN(kCheckPrintScreen);
  screen::HIDE_CURSOR();
  // A condition of the loop, followed by the break check.
  auto test = [](bool condition) {
    break_check();
    return condition;
  };
  for (;;) {
    screen::TRAP_KEYS();
    screen::TRAP_KEYS(keys::kCtrlEsc);
    screen::TRAP_KEYS(keys::kCtrlEnter);
    screen::ACCEPT();
    if (test(screen::LAST_KEY() == keys::kCtrlEsc)) return;
    int last = screen::CURRENT_FIELD();
    if (test(screen::LAST_KEY() == keys::kCtrlEnter)) {
      screen::UPDATE_FIELDS();
      last = kLastField;
    }
    bool again = false;
    for (int field = screen::CURRENT_FIELD(); field <= last && !again; ++field) {
      switch (field) {
        case 1:  // left at once; after Esc on the pause field the prompt ends
          if (test(screen::LAST_KEY() == keys::kEsc)) return;
          break;
        case 2:  // only Enter (or the complete key) goes on
          if (test(screen::LAST_KEY() != keys::kEnter && screen::LAST_KEY() != keys::kCtrlEnter)) {
            screen::BEEP();
            screen::SELECT_FIELD(2);
            again = true;
          }
          break;
        case 3:
          storage::globals().ACTION = storage::Action::kNone;
          return;
        default:
          break;
      }
    }
  }
}

}  // namespace report
