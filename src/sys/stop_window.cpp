// The "Program Stop" window and the break check.

#include <string>

#include "platform/services.h"
#include "platform/signals.h"
#include "screen/cell_areas.h"
#include "screen/direct_output.h"
#include "screen/key_codes.h"
#include "screen/screen_state.h"
#include "sys/popup_window.h"
#include "sys/system.h"
#include "sys/system_state.h"

namespace sys {
namespace {

// The window covers rows 10-16 and columns 16-65.
constexpr int kRow = 10, kColumn = 16, kRows = 7, kColumns = 50;
constexpr screen::Box kWindow{kRow, kColumn, kRows, kColumns};
constexpr int kMessageRow = 13;
constexpr size_t kMessageWidth = 46;

// Only blanks are stripped.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// Empty or all-blank input gives "NO REASON GIVEN"; anything else is trimmed and quoted, so "
// DISK  " becomes "'DISK'".
std::string stop_message_text(std::string_view message) {
  const std::string_view trimmed = trim(message);
  if (trimmed.empty()) return "NO REASON GIVEN";
  std::string quoted = "'";
  quoted += trimmed;
  quoted += '\'';
  return quoted;
}

void show_stop_window(std::string_view text) {
  // The covered cells are put back when this leaves scope, whether by return or by throw.
  screen::SavedArea saved(covered_area(kWindow));
  draw_framed_window(kWindow);
  std::string title = "Program Stop  ";
  title += kVersionText;
  write_centred(kRow + 1, kColumn, kColumns, title);
  // The text is cut to 46 before trimming, so a long quoted message loses its closing quote.
  const std::string_view shown = trim(text.substr(0, kMessageWidth));
  // The text is centred from column 18: a 23-character text starts at 18 + 24 / 2 = 30, and a
  // 46-character one at 18.
  write_text(kMessageRow, 18 + (47 - static_cast<int>(shown.size())) / 2, shown);
  write_text(15, 19, "Press Esc to quit program, Enter to continue");
  screen::hide_cursor();
  // Quit keys throw, Enter keys return, and any other key beeps and waits again.
  for (;;) {
    switch (read_key_directly()) {
      case screen::keys::kEsc:
      case screen::keys::kCtrlEsc:
      case screen::keys::ctrl('Q'):
        throw ProgramExit{0};  // the saved area is put back on the way out
      case screen::keys::kEnter:
      case screen::keys::kCtrlEnter:
        return;
      default:
        screen::BEEP();
    }
  }
}

void stop(std::string_view message) { show_stop_window(stop_message_text(message)); }

void check_break() {
  // The poll consumes the break flag, so each break shows the window once.
  if (platform::poll_break(platform::services())) show_stop_window("Ctrl-Break");
}

}  // namespace sys
