#pragma once
// The runtime-message subsystem's state and the pieces its files share.

#include <optional>
#include <string>
#include <string_view>

#include "screen/cell_areas.h"
#include "sys/system.h"

namespace sys {

struct SystemState {
  std::string machine_description = "unknown machine";
  OpenFilesSource open_files = nullptr;
  bool halting = false;  // the halt window is being shown
  // The bottom row's cells from before the file-wait message, while it is
  // shown (file_wait.cpp).
  std::optional<screen::SavedCells> under_wait_message;
};

SystemState& system_state();

// The message a procedure's stop shows: trimmed and in single quotes, or
// "NO REASON GIVEN" when blank.
std::string stop_message_text(std::string_view message);

// The "Program Stop" window showing `text` as it is (cut to 46 characters,
// trimmed, centred).
void show_stop_window(std::string_view text);

}  // namespace sys
