/*
 * Keeps one BrowseState for the run, replaced by a default one through the platform's run-state
 * reset, with its bar row exposed as a double that is truncated on write.
 */
#include "browse/browse_state.h"

#include "platform/run_state.h"

namespace browse {

BrowseState& browse_state() {
  static BrowseState state;
  return state;
}

void reset_state() { browse_state() = BrowseState{}; }

namespace {
[[maybe_unused]] const bool kResetRegistered = platform::register_state_reset(reset_state);
}  // namespace

double bar_index_value() { return browse_state().bar_index; }
void set_bar_index_value(double value) { browse_state().bar_index = static_cast<int>(value); }

}  // namespace browse
