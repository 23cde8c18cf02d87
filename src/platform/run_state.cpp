/*
 * A function-local static holds the resets, so constants in other files can register during static
 * initialization.
 */
#include "platform/run_state.h"

#include <vector>

#include "platform/last_os_error.h"
#include "platform/printer.h"

namespace platform {
namespace {

std::vector<StateReset>& resets() {
  static std::vector<StateReset> registered;
  return registered;
}

}  // namespace

bool register_state_reset(StateReset reset) {
  resets().push_back(reset);
  return true;
}

void reset_run_state() {
  // This layer's own state goes back first; the registered resets then run in registration order.
  set_critical_error_handler(nullptr);
  set_last_os_error(0);
  for (StateReset reset : resets()) reset();
}

}  // namespace platform
