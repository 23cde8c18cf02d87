/*
 * Connects the sys handlers to the storage, platform and screen hooks and holds the single
 * SystemState. install sets four handlers and uninstall clears them. reset_state, registered with
 * the platform's state reset, clears the handlers and replaces the state with a default one.
 */
#include "platform/printer.h"
#include "platform/run_state.h"
#include "screen/screen_model.h"
#include "storage/data_file.h"
#include "storage/halt.h"
#include "sys/critical_prompt.h"
#include "sys/file_wait.h"
#include "sys/halt_window.h"
#include "sys/system.h"
#include "sys/system_state.h"

namespace sys {
namespace {

// ACCEPT has taken the break flag already when it calls this.
void on_break_in_accept() { show_stop_window("Ctrl-Break"); }

}  // namespace

SystemState& system_state() {
  // Built on first use and shared by every caller.
  static SystemState state;
  return state;
}

void install() {
  storage::set_halt_handler(halt_handler);
  platform::set_critical_error_handler(critical_prompt);
  screen::set_break_handler(on_break_in_accept);
  storage::set_wait_handler(wait_for_file);
}

void uninstall() {
  storage::set_halt_handler(nullptr);
  platform::set_critical_error_handler(nullptr);
  screen::set_break_handler(nullptr);
  storage::set_wait_handler(nullptr);
}

void reset_state() {
  // The handlers are cleared before the state is replaced.
  uninstall();
  system_state() = SystemState{};
}

namespace {
// Registration happens during static initialisation; only the call matters, not the stored value.
[[maybe_unused]] const bool kResetRegistered = platform::register_state_reset(reset_state);
}  // namespace

void set_machine_description(std::string description) {
  system_state().machine_description = std::move(description);
}

void set_open_files_source(OpenFilesSource source) { system_state().open_files = source; }

}  // namespace sys
