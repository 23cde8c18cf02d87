/*
 * Builds the neighbour links of a menu's items from their geometry and runs the menu field.
 * menu_links applies its three rules in order, each filling only the links still missing. MenuRun
 * then draws every item, moves a highlight bar along the precomputed f_.links or by item order for
 * Tab, and looks up items by their first letter. It records the pick in the screen model's
 * chosen_item and in the menu's variable, both 1-based.
 */
#include "screen/menu_field.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "screen/direct_output.h"
#include "screen/field_handlers.h"
#include "screen/key_codes.h"
#include "screen/variable_ref.h"

namespace screen {
namespace {

// Column ranges are inclusive, and a zero length counts as one cell. For example, 15..23 (9 cells)
// and 16..22 (7 cells) overlap.
bool overlap(const MenuGeometry& a, const MenuGeometry& b) {
  const int a_end = a.column + std::max(a.length, 1) - 1;
  const int b_end = b.column + std::max(b.length, 1) - 1;
  return a.column <= b_end && b.column <= a_end;
}

// The distance of rule 3; the row difference is scaled in 16-bit integers.
long distance(const MenuGeometry& a, const MenuGeometry& b) {
  // Both the product and the division are cut to int16_t, and the division truncates toward zero.
  // A row difference of 2 gives 160 / 25 = 6, and of -2 gives -6, so both score 36 plus the square
  // of the column difference.
  const auto scaled = static_cast<int16_t>(static_cast<int16_t>((b.row - a.row) * 80) / 25);
  const long dc = b.column - a.column;
  return static_cast<long>(scaled) * scaled + dc * dc;
}

// Returns -1 when no other item passes `accept`. On equal distances, the strict < keeps the lower
// index.
template <typename Accept>
int nearest_by_distance(std::span<const MenuGeometry> items, int from, Accept accept) {
  int best = -1;
  long best_d = std::numeric_limits<long>::max();
  for (int j = 0; j < static_cast<int>(items.size()); ++j) {
    if (j == from || !accept(items[j])) continue;
    const long d = distance(items[from], items[j]);
    if (d < best_d) {
      best_d = d;
      best = j;
    }
  }
  return best;
}

// Rule 2: the nearest overlapping item above (down = false) or below, or
// with wrap the farthest on the other side.
int vertical(std::span<const MenuGeometry> items, int from, bool down, bool wrap) {
  const MenuGeometry& me = items[from];
  // In the first pass `nearest` favours the smallest row gap; in the wrap pass it favours the
  // largest. Ties then go to the closer starting column, and after that to the larger column going
  // down or the smaller going up.
  auto better = [&](int candidate, int best, bool nearest) {
    if (best < 0) return true;
    const int dc = std::abs(items[candidate].row - me.row);
    const int db = std::abs(items[best].row - me.row);
    if (dc != db) return nearest ? dc < db : dc > db;
    const int cc = std::abs(items[candidate].column - me.column);
    const int cb = std::abs(items[best].column - me.column);
    if (cc != cb) return cc < cb;
    return down ? items[candidate].column > items[best].column : items[candidate].column < items[best].column;
  };
  int best = -1;
  for (int j = 0; j < static_cast<int>(items.size()); ++j) {
    if (j == from || !overlap(me, items[j])) continue;
    const bool on_side = down ? items[j].row > me.row : items[j].row < me.row;
    if (on_side && better(j, best, true)) best = j;
  }
  // The wrap pass runs only when the bar's side held no overlapping item.
  if (best >= 0 || !wrap) return best;
  for (int j = 0; j < static_cast<int>(items.size()); ++j) {
    if (j == from || !overlap(me, items[j])) continue;
    const bool other_side = down ? items[j].row < me.row : items[j].row > me.row;
    if (other_side && better(j, best, false)) best = j;
  }
  return best;
}

}  // namespace

// Returns one entry per item, indexed like `items`. Any link can stay -1, for example up and down
// when every item shares one row.
std::vector<MenuLinks> menu_links(std::span<const MenuGeometry> items, bool wrap) {
  const int n = static_cast<int>(items.size());
  std::vector<MenuLinks> links(n);
  for (int i = 0; i < n; ++i) {
    const MenuGeometry& me = items[i];
    MenuLinks& l = links[i];
    // Rule 1: the same row.
    int right = -1, left = -1, leftmost = -1, rightmost = -1;
    for (int j = 0; j < n; ++j) {
      if (j == i || items[j].row != me.row) continue;
      const int c = items[j].column;
      if (c > me.column && (right < 0 || c < items[right].column)) right = j;
      if (c < me.column && (left < 0 || c > items[left].column)) left = j;
      if (leftmost < 0 || c < items[leftmost].column) leftmost = j;
      if (rightmost < 0 || c > items[rightmost].column) rightmost = j;
    }
    // Right wraps to the row's leftmost item and left to its rightmost. For A, B, C on one row,
    // C's right is A.
    l.right = right >= 0 ? right : leftmost;
    l.left = left >= 0 ? left : rightmost;
    // Rule 2: overlapping column ranges.
    l.up = vertical(items, i, false, wrap);
    l.down = vertical(items, i, true, wrap);
    // Rule 3: nearest by distance.
    if (l.up < 0) l.up = nearest_by_distance(items, i, [&](const MenuGeometry& g) { return g.row < me.row; });
    if (l.down < 0)
      l.down = nearest_by_distance(items, i, [&](const MenuGeometry& g) { return g.row > me.row; });
    if (l.left < 0)
      l.left = nearest_by_distance(items, i, [&](const MenuGeometry& g) { return g.column < me.column; });
    if (l.right < 0)
      l.right = nearest_by_distance(items, i, [&](const MenuGeometry& g) { return g.column > me.column; });
    // For MAIN's INVENTORY at column 15, nothing starts further left. Among all items, LOCATIONS,
    // two rows down in the same column, scores 6 squared = 36, the least.
    if (l.left < 0) l.left = nearest_by_distance(items, i, [](const MenuGeometry&) { return true; });
    if (l.right < 0) l.right = nearest_by_distance(items, i, [](const MenuGeometry&) { return true; });
  }
  return links;
}

namespace {

class MenuRun {
 public:
  MenuRun(OpenScreen& s, FieldState& f)
      : s_(s), f_(f), menu_(s.item(f.item)), count_(static_cast<int>(f.menu_items.size())) {}

  FieldEnd run() {
    ScreenModel& m = screen_model();
    // Cleared on entry, so every way out but choose reports no item (0).
    m.chosen_item = 0;
    if (count_ == 0) return {};
    int bar = 0;
    // The variable is 1-based. A value outside 1..count_ leaves the bar on the first item, as does
    // a menu without a variable.
    if (!menu_.variable.empty()) {
      const int v = static_cast<int>(var_number_of_menu());
      if (v >= 1 && v <= count_) bar = v - 1;
    }
    // Every item is drawn in its normal colour first, so no bar is left over from an earlier run.
    for (int i = 0; i < count_; ++i) draw(i, false);
    const bool wrap = menu_.menu_flags & kMenuWrap;
    for (;;) {
      draw(bar, true);
      const FieldKey key = read_field_key();
      // A trapped key ends the field going forward without setting chosen_item.
      if (key.trapped) return {true, key.code};
      const int was = bar;
      const MenuLinks& link = f_.links[bar];
      switch (key.code) {
        case keys::kEnter:
          return choose(bar, key.code);
        case keys::kEsc:
          return {false, key.code};
        case keys::kUp:
          // With no item above, Up goes back to the previous field.
          if (link.up < 0) return {false, key.code};
          bar = link.up;
          break;
        case keys::kDown:
          // With no item below, Down chooses the current item when the menu wraps; otherwise it
          // completes forward without choosing.
          if (link.down < 0) return wrap ? choose(bar, key.code) : FieldEnd{true, key.code};
          bar = link.down;
          break;
        case keys::kLeft:
        case keys::kRight: {
          const int to = key.code == keys::kLeft ? link.left : link.right;
          if (to < 0) {
            BEEP();
          } else {
            bar = to;
          }
          break;
        }
        case keys::kTab:
          // Tab and Shift-Tab follow the items' definition order, not the links.
          if (bar + 1 < count_) {
            bar = bar + 1;
          } else if (wrap) {
            bar = 0;
          } else {
            return {true, key.code};
          }
          break;
        case keys::kShiftTab:
          if (bar > 0) {
            bar = bar - 1;
          } else if (wrap) {
            bar = count_ - 1;
          } else {
            return {false, key.code};
          }
          break;
        case keys::kHome:
          // Home and End start at the first or last item and pass over items whose cells show only
          // spaces.
          bar = skip_blank(0, +1);
          break;
        case keys::kEnd:
          bar = skip_blank(count_ - 1, -1);
          break;
        default: {
          const int found = search(bar, key.code);
          if (found < 0) {
            BEEP();
            break;
          }
          bar = found;
          // The old and new items are redrawn here because returning skips the redraw at the
          // bottom of the loop.
          if (menu_.menu_flags & kMenuChooseOnLetter) {
            draw(was, false);
            draw(bar, true);
            return choose(bar, key.code);
          }
          break;
        }
      }
      if (bar != was) draw(was, false);
    }
  }

 private:
  double var_number_of_menu() const { return var_number(menu_.variable); }

  // Both chosen_item and the variable count items from 1.
  FieldEnd choose(int bar, int key) {
    screen_model().chosen_item = bar + 1;
    if (!menu_.variable.empty()) set_menu_var(bar + 1);
    return {true, key};
  }
  void set_menu_var(int value) const { set_var_number(menu_.variable, value); }

  const Item& item(int i) const { return s_.item(f_.menu_items[i]); }

  void draw(int i, bool highlighted) {
    const int index = f_.menu_items[i];
    // Colours are looked up by the item's index in the screen, not by its position in the menu.
    const uint8_t colour =
        highlighted ? drawn_highlight(s_.highlight[index]) : drawn_colour(s_.normal[index]);
    put_text(s_.window, s_.screen_row(item(i)), s_.screen_column(item(i)), item(i).text, colour);
  }

  bool blank_on_screen(int i) const {
    const Item& it = item(i);
    for (size_t c = 0; c < it.text.size(); ++c)
      if (cell_at(s_.screen_row(it), s_.screen_column(it) + static_cast<int>(c)).character != ' ')
        return false;
    return true;
  }

  // From item i, passing over items that show blank, in one direction.
  int skip_blank(int i, int step) const {
    // The lap is bounded by count_. When every item is blank, i comes round count_ steps to where
    // it started.
    for (int tries = 0; tries < count_ && blank_on_screen(i); ++tries) i = (i + step + count_) % count_;
    return i;
  }

  // The first item after the bar (going round once) whose first non-blank
  // character is the key, letters in either case; -1 when none is.
  int search(int bar, int code) const {
    // Codes outside 1..255 (non-character keys) match nothing.
    if (code <= 0 || code > 255) return -1;
    auto fold = [](int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (int k = 1; k <= count_; ++k) {
      // The search starts after the bar and reaches the bar's own item last, at k == count_.
      const int i = (bar + k) % count_;
      const std::string_view t = item(i).text;
      const size_t first = t.find_first_not_of(' ');
      if (first == std::string_view::npos) continue;
      if (fold(static_cast<uint8_t>(t[first])) == fold(code)) return i;
    }
    return -1;
  }

  OpenScreen& s_;
  FieldState& f_;
  const Item& menu_;
  int count_;
};

}  // namespace

// Fields are numbered from 1, so field n is s.fields[n - 1].
FieldEnd run_menu_field(OpenScreen& s, int n) { return MenuRun(s, s.fields[n - 1]).run(); }

}  // namespace screen
