#pragma once
// The list field of a table screen: a bar over the rows of a RepeatGroup,
// moved by the arrow keys and completed by the keys its definition names.
//
// Its row n comes from and goes back to the index variable (BAR_INDEX): on
// entry n = the variable (1 when it is 0 or beyond the rows), moved to the
// first non-blank row when row n is blank; with every row blank the field
// completes at once. A row is blank when its cells under the bar are all
// spaces. Up and Down step the bar and complete at the top and bottom row;
// Tab and Right step down and complete at the bottom; Shift-Tab and Left
// step up and go back to the previous field at the top; Home goes to row 1
// then onward like Tab, End to the last row then onward like Shift-Tab; a
// move that lands on a blank row is repeated from there. Esc goes back. The
// listed keys and the trapped keys complete the field; any other key beeps.
// The bar stays drawn when the field ends.

#include "screen/field_handlers.h"

namespace screen {

FieldEnd run_list_field(OpenScreen& s, int n);

}  // namespace screen
