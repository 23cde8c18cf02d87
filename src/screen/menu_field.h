#pragma once
// The menu field: a highlight bar over the menu items that follow a
// MenuField, with neighbour links for the arrow keys.

#include <span>
#include <vector>

#include "screen/screen_stack.h"

namespace screen {

// Where a menu item stands: window row, starting column and text length.
struct MenuGeometry {
  int row = 0;
  int column = 0;
  int length = 0;
};

// The neighbour links of each item, computed once when the menu's screen
// opens:
//  1. on the same row, right is the nearest item to the right, else the
//     leftmost of the row; left likewise mirrored;
//  2. among items whose column ranges overlap, up is the nearest above and
//     down the nearest below (ties: the closer starting column, then up
//     prefers the item further left and down the item further right); with
//     wrap a missing link goes to the farthest such item on the other side;
//  3. what is still missing goes to the nearest item by
//     (drow x 80 div 25)^2 + dcolumn^2 on a higher row (up), a lower row
//     (down), starting further left (left) or right (right); a left or right
//     link still missing takes the nearest item of all.
std::vector<MenuLinks> menu_links(std::span<const MenuGeometry> items, bool wrap);

}  // namespace screen
