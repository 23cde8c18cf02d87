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

// Line 3's text: a code that came from the operating system (it equals the
// last operating-system error and lies beyond the shared numbers) has that
// system's meaning; 999 the supplied text; beyond the table an internal error.
std::string code_text(storage::ErrorCode code, std::string_view internal_text,
                      platform::OsError last_os_error) {
  if (code == storage::kSuppliedText) return std::string(internal_text);
  if (int{code} == int{last_os_error} && code > storage::kLastOsCode)
    return std::string(storage::os_error_text(last_os_error));
  if (!storage::error_info(code)) return "** INTERNAL ERROR **";
  return std::string(storage::error_text(code));
}

std::string os_error_line(storage::ErrorCode code, platform::OsError last) {
  std::string line = "DOS ERROR :";
  if (last == platform::kSharingViolation)
    return line + std::to_string(int{last}) + " " +
           std::string(storage::error_text(storage::kSharingViolation));
  if (int{last} == int{code}) return line + "0 ";
  line += std::to_string(int{last}) + " ";
  if (last >= 0 && last <= int{storage::kLastOsCode})
    return line + std::string(storage::error_text(storage::os_code(last)));
  return line + std::string(storage::error_text(storage::kUnknownDosError));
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

HaltLines halt_lines(storage::ErrorCode code, std::string_view location, const platform::DateTime& now,
                     platform::OsError last_os_error, std::string_view internal_text) {
  return {std::string(kVersionText) + " " + date_text(now) + " " + time_text(now), std::string(location),
          "ERROR CODE:" + std::to_string(int{code}) + " " + code_text(code, internal_text, last_os_error),
          os_error_line(code, last_os_error)};
}

void halt_handler(const storage::ProgramHalt& stop) {
  SystemState& state = system_state();
  if (state.halting) return;  // a failure while halting: the halt already under way ends the program
  struct Halting {
    bool& flag;
    explicit Halting(bool& f) : flag(f) { flag = true; }
    ~Halting() { flag = false; }
  } halting(state.halting);
  platform::DateTime now;
  if (platform::Clock* clock = platform::services().clock) now = clock->now();
  const HaltLines lines =
      halt_lines(stop.code, stop.text, now, storage::as_os_error(platform::last_os_error()), {});

  std::optional<screen::SavedCells> window;
  {
    screen::SavedArea saved(covered_area(kWindow));
    draw_framed_window(kWindow);
    write_centred(kRow + 1, kColumn, kColumns, "Program Halt");
    screen::hide_cursor();
    write_lines(lines);
    window.emplace(covered_area(kWindow));
  }
  append_diagnostic(lines, storage::where_text(stop.where));

  // On the way out the window is shown again until a key is pressed.
  window->put_back();
  write_text(kPromptRow, kPromptColumn, kPrompt);
  screen::hide_cursor();
  wait_for_any_key();
}

}  // namespace sys
