#include "browse/browse_state.h"

namespace browse {

BrowseState& browse_state() {
  static BrowseState state;
  return state;
}

double bar_index_value() { return browse_state().bar_index; }
void set_bar_index_value(double value) { browse_state().bar_index = static_cast<int>(value); }

}  // namespace browse
