#include "sys/critical_prompt.h"

#include "platform/last_os_error.h"
#include "screen/cell_areas.h"
#include "screen/direct_output.h"
#include "screen/screen_state.h"
#include "sys/popup_window.h"

namespace sys {
namespace {

constexpr int kRow = 8, kColumn = 12, kRows = 8, kColumns = 54;
constexpr screen::Box kWindow{kRow, kColumn, kRows, kColumns};
constexpr int kTextColumn = 14, kChoiceColumn = 30;
constexpr int kSourceRow = 10, kFailureRow = 11, kActionRow = 12;
constexpr int kAnswerColumn = kTextColumn + 8;  // after "Action: "
constexpr size_t kDeviceNameLength = 8;

bool is_printer(const platform::DeviceFailure& f) { return !f.disk && f.device.substr(0, 3) == "PRN"; }

// A choice line: the letter in parentheses blinks.
void write_choice(int row, std::string_view line) {
  write_text(row, kChoiceColumn, line);
  write_text(row, kChoiceColumn + 1, line.substr(1, 1), kWindowColour | kBlink);
}

char upper(int key) {
  return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : static_cast<char>(key);
}

}  // namespace

std::string failure_source_line(const platform::DeviceFailure& f) {
  if (f.disk) {
    std::string line = "Error on disk ";
    line += f.device.empty() ? "C" : std::string(f.device.substr(0, 1));
    line += ": during ";
    line += f.reading ? "read" : "write";
    return line;
  }
  std::string name = is_printer(f) ? std::string("Printer off-line").substr(0, kDeviceNameLength)
                                   : std::string(f.device.substr(0, kDeviceNameLength));
  name.resize(kDeviceNameLength, ' ');
  return "Error on " + name;
}

std::string failure_line(const platform::DeviceFailure& f) {
  const bool printer = is_printer(f);
  switch (static_cast<int>(f.kind)) {
    case 0:
      return "Write to write-protected disk";
    case 2:
      return printer ? "Printer off-line" : "Device not ready";
    case 4:
      return "CRC data error";
    case 8:
      return "Sector not found";
    case 9:
      return "Printer out of paper";
    default:
      return printer ? "Printer off-line" : "General failure";
  }
}

platform::Choice critical_prompt(const platform::DeviceFailure& failure) {
  if (failure.os_error != 0) platform::set_last_os_error(failure.os_error);
  screen::SavedArea saved(covered_area(kWindow));
  draw_framed_window(kWindow);
  write_text(kSourceRow, kTextColumn, failure_source_line(failure));
  write_text(kFailureRow, kTextColumn, failure_line(failure));
  write_text(kActionRow, kTextColumn, "Action:");
  write_choice(kActionRow, "(R)etry  - After Correcting Error");
  write_choice(kActionRow + 1, "(A)bort  - End This Program!");
  const bool may_ignore = !failure.disk;
  if (may_ignore) write_choice(kActionRow + 2, "(I)gnore - Error is not Important");
  screen::place_cursor(kActionRow, kAnswerColumn, platform::CursorShape::kUnderline);
  for (;;) {
    const char key = upper(read_key_directly());
    platform::Choice choice;
    if (key == 'R') {
      choice = platform::Choice::kRetry;
    } else if (key == 'A') {
      choice = platform::Choice::kAbort;
    } else if (key == 'I' && may_ignore) {
      choice = platform::Choice::kIgnore;
    } else {
      screen::BEEP();
      continue;
    }
    write_text(kActionRow, kAnswerColumn, std::string_view(&key, 1));
    screen::present();
    return choice;
  }
}

}  // namespace sys
