// The wait for a data file whose header asks its opener to wait: a line on
// the bottom row naming the file while the wait lasts, and Ctrl-Break
// answered by the "Program Stop" window.

#include "sys/file_wait.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/services.h"
#include "platform/signals.h"
#include "screen/cell_areas.h"
#include "screen/screen_state.h"
#include "sys/system_state.h"

namespace sys {
namespace {

constexpr int kRow = 25;
constexpr uint8_t kMessageColour = 0x70;  // black on light gray, as the rebuild message
constexpr int kSlices = 20;               // one second, in slices short enough to answer Ctrl-Break at once
constexpr auto kSlice = std::chrono::milliseconds(50);

std::string message_for(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return "FILE IN USE - WAITING FOR " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

void show_message(const std::string& path) {
  std::string text = message_for(path).substr(0, platform::kScreenColumns);
  const size_t left = (platform::kScreenColumns - text.size()) / 2;
  text.insert(0, left, ' ');
  text.resize(platform::kScreenColumns, ' ');
  for (int c = 0; c < platform::kScreenColumns; ++c)
    screen::put_cell(kRow, c + 1, static_cast<uint8_t>(text[static_cast<size_t>(c)]), kMessageColour);
  screen::present();
}

}  // namespace

void wait_for_file(const std::string& path, bool waiting) {
  auto& saved = system_state().under_wait_message;
  if (!waiting) {
    if (saved) saved->put_back();
    saved.reset();
    screen::present();
    return;
  }
  if (!saved) saved.emplace(screen::Box{kRow, 1, 1, platform::kScreenColumns});
  show_message(path);
  for (int i = 0; i < kSlices; ++i) {
    if (platform::poll_break(platform::services())) {
      show_stop_window("Ctrl-Break");  // Esc ends the program here
      show_message(path);
    }
    std::this_thread::sleep_for(kSlice);
  }
}

}  // namespace sys
