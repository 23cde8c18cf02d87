// The "Program Halt" window: shown by storage::halt() before it unwinds to
// main(), which ends the program with exit code 255.

#include "sys/halt_window.h"

#include <cstdio>
#include <optional>

#include "platform/files.h"
#include "platform/last_os_error.h"
#include "platform/services.h"
#include "screen/cell_areas.h"
#include "screen/screen_state.h"
#include "storage/error_codes.h"
#include "storage/halt.h"
#include "sys/diagnostic_file.h"
#include "sys/popup_window.h"
#include "sys/system.h"
#include "sys/system_state.h"

namespace sys {
namespace {

constexpr int kRow = 8, kColumn = 10, kRows = 12, kColumns = 63;
constexpr screen::Box kWindow{kRow, kColumn, kRows, kColumns};
// The text area inside the frame.
constexpr int kAreaTop = 10, kAreaBottom = 17, kAreaLeft = 12, kAreaWidth = 59;
constexpr int kAreaPageRows = 8;
constexpr int kPromptRow = 18, kPromptColumn = 29;
constexpr std::string_view kPrompt = "Press any key to continue";
constexpr int kInternalTextCode = 999;
constexpr int kSharingViolation = 32;
constexpr int kLastOsErrorWithText = 18;

std::string date_text(const platform::DateTime& t) {
  char buffer[32];
  // Two digits of the year: year - 1900 would show 2024 as "124".
  std::snprintf(buffer, sizeof buffer, "%2u/%02u/%02u", static_cast<unsigned>(t.month),
                static_cast<unsigned>(t.day), static_cast<unsigned>(((t.year % 100) + 100) % 100));
  return buffer;
}

std::string time_text(const platform::DateTime& t) {
  const int hour = t.hour > 12 ? t.hour - 12 : t.hour;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%2d:%02d %s", hour, t.minute, t.hour >= 12 ? "PM" : "AM");
  return buffer;
}

std::string code_text(int code, std::string_view internal_text, int last_os_error) {
  if (code == kInternalTextCode) return std::string(internal_text);
  if (code == last_os_error && code > kLastOsErrorWithText) return std::string(storage::os_error_text(code));
  if (code < 0 || code > 67) return "** INTERNAL ERROR **";
  return std::string(storage::error_text(code));
}

std::string os_error_line(int code, int last) {
  std::string line = "DOS ERROR :";
  if (last == kSharingViolation) return line + "32 SHARING VIOLATION";
  if (last == code) return line + "0 ";
  line += std::to_string(last) + " ";
  if (last >= 0 && last <= kLastOsErrorWithText) return line + std::string(storage::error_text(last));
  return line + "UNKNOWN DOS ERROR";
}

void blank_prompt_row() { write_text(kPromptRow, kColumn + 1, std::string(kColumns - 2, ' ')); }

// Waits for any key. Whatever ends the input ends the wait: the program
// ends with the halt anyway.
void wait_for_any_key() {
  try {
    read_key_directly();
  } catch (...) {
  }
}

void scroll_area_up() {
  for (int r = kAreaTop; r < kAreaBottom; ++r)
    for (int c = 0; c < kAreaWidth; ++c) {
      const platform::Cell below = screen::cell_at(r + 1, kAreaLeft + c);
      screen::put_cell(r, kAreaLeft + c, below.character, below.attribute);
    }
  write_text(kAreaBottom, kAreaLeft, std::string(kAreaWidth, ' '));
}

// Writes the lines into the text area, each starting on a fresh bottom row
// and continuing on further rows; pauses after every 8 rows.
void write_lines(const HaltLines& lines) {
  int rows = 0;
  for (const std::string& line : lines) {
    size_t start = 0;
    do {
      scroll_area_up();
      write_text(kAreaBottom, kAreaLeft, std::string_view(line).substr(start, kAreaWidth));
      start += kAreaWidth;
      if (++rows % kAreaPageRows == 0) {
        write_text(kPromptRow, kPromptColumn, kPrompt);
        wait_for_any_key();
        blank_prompt_row();
      }
    } while (start < line.size());
  }
}

}  // namespace

HaltLines halt_lines(int code, std::string_view location, const platform::DateTime& now, int last_os_error,
                     std::string_view internal_text) {
  return {std::string(kVersionText) + " " + date_text(now) + " " + time_text(now), std::string(location),
          "ERROR CODE:" + std::to_string(code) + " " + code_text(code, internal_text, last_os_error),
          os_error_line(code, last_os_error)};
}

void halt_handler(int code, const std::string& location) {
  SystemState& state = system_state();
  if (state.halting) return;  // a failure while halting: the halt already under way ends the program
  struct Halting {
    bool& flag;
    explicit Halting(bool& f) : flag(f) { flag = true; }
    ~Halting() { flag = false; }
  } halting(state.halting);
  platform::DateTime now;
  if (platform::Clock* clock = platform::services().clock) now = clock->now();
  const HaltLines lines = halt_lines(code, location, now, platform::last_os_error(), {});

  std::optional<screen::SavedCells> window;
  {
    screen::SavedArea saved(covered_area(kWindow));
    draw_framed_window(kWindow);
    write_centred(kRow + 1, kColumn, kColumns, "Program Halt");
    screen::hide_cursor();
    write_lines(lines);
    window.emplace(covered_area(kWindow));
  }
  append_diagnostic(lines);

  // On the way out the window is shown again until a key is pressed.
  window->put_back();
  write_text(kPromptRow, kPromptColumn, kPrompt);
  screen::hide_cursor();
  wait_for_any_key();
}

}  // namespace sys
