#pragma once
// State of the table and form engines that outlives a single call: the row
// of the highlight bar as the list fields read and write it, and the saved
// pointer of each update form.
//
// A table keeps its own bar row while it runs and hands it to the shared
// cell only around its ACCEPT, so a table opened from a form opened from
// another table leaves the outer table's bar where it was.

#include <array>
#include <cstdint>

#include "screen/screen_def.h"
#include "storage/catalogue.h"

namespace browse {

struct BrowseState {
  int bar_index = 1;  // BAR_INDEX of the list field being run
  // Per data file: the record number the file's form is changing (0 = an add).
  std::array<int32_t, storage::kFileCount> saved_pointer{};
};

BrowseState& browse_state();
// A fresh BrowseState, as a run starts. Registered with
// platform::reset_run_state().
void reset_state();

// The list fields' index variable (BAR_INDEX).
double bar_index_value();
void set_bar_index_value(double value);
inline constexpr screen::VarRef kBarIndexVar = screen::number_var(&bar_index_value, &set_bar_index_value);

}  // namespace browse
