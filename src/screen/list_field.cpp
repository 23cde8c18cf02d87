/*
 * Runs the list field of a table screen as one ListRun per entry. The run takes the bar's row from
 * the index variable, puts every row back in its own colours, then loops reading keys and
 * repainting the old and new rows. When a key ends the field, it writes the row back to the
 * variable. A row counts as blank by reading the characters on screen, not the data behind them.
 * run_list_field takes a 1-based field number.
 */
#include "screen/list_field.h"

#include <algorithm>

#include "screen/direct_output.h"
#include "screen/key_codes.h"
#include "screen/variable_ref.h"

namespace screen {
namespace {

class ListRun {
 public:
  // The row count comes from the enclosing group's count_down, and the row height from the item;
  // both are at least 1. The item's own variable is the index; when it has none, the group's
  // variable is used.
  ListRun(OpenScreen& s, FieldState& f) : s_(s), f_(f), it_(s.item(f.item)) {
    const Item* group = s.group_of(it_);
    rows_ = group ? std::max<int>(group->count_down, 1) : 1;
    height_ = std::max<int>(it_.rows, 1);
    index_ = !it_.variable.empty() ? it_.variable : (group ? group->variable : VarRef{});
  }

  FieldEnd run() {
    int n = static_cast<int>(var_number(index_));
    // An index of 0, negative, or beyond the rows starts the bar on row 1.
    if (n < 1 || n > rows_) n = 1;
    if (blank(n)) {
      n = 0;
      for (int r = 1; r <= rows_ && n == 0; ++r)
        if (!blank(r)) n = r;
      // Every row is blank, so the field ends at once without reading a key or painting a bar.
      if (n == 0) return {};  // nothing to point at
    }
    // Runs before the first bar paint, so a bar colour left on a row that has since scrolled is
    // cleared.
    restore_rows();
    for (;;) {
      paint(n, true);
      const FieldKey key = read_field_key();
      const int was = n;
      // Completing goes forward by default. Only Shift-Tab, Left or End that fail to move, and
      // Esc, turn it into going back.
      FieldEnd end{true, key.code};
      bool ended = false;
      if (key.trapped || listed(key.code)) {
        ended = true;
      } else {
        switch (key.code) {
          case keys::kUp:
            // Up at the top ends the field but leaves it going forward, unlike Shift-Tab and Left.
            ended = !move(n, -1);
            break;
          case keys::kDown:
          case keys::kTab:
          case keys::kRight:
            ended = !move(n, +1);
            break;
          case keys::kShiftTab:
          case keys::kLeft:
            ended = !move(n, -1);
            end.forward = !ended;
            break;
          case keys::kHome:
            n = 1;
            // Home lands on row 1. If that row is blank, the bar steps down to the next non-blank
            // row, and the field ends only when there is none.
            ended = blank(n) && !move(n, +1);
            break;
          case keys::kEnd:
            n = rows_;
            ended = blank(n) && !move(n, -1);
            end.forward = !ended;
            break;
          case keys::kEsc:
            ended = true;
            end.forward = false;
            break;
          default:
            BEEP();
            break;
        }
      }
      // The old row is repainted in its own colours before the field can return, so only one row
      // ever shows the bar.
      if (n != was) paint(was, false);
      if (ended) {
        // The bar is repainted on the final row and left drawn when the field ends.
        paint(n, true);
        set_var_number(index_, n);
        return end;
      }
    }
  }

 private:
  // Moves the bar one row in a direction, on over blank rows. Returns false
  // when it stands at the edge, where the field ends.
  bool move(int& n, int step) {
    // Because a blank row is stepped over, from row 3 with rows 4 and 5 blank, a step of +1 fails
    // at the edge and leaves n at 5. Callers treat that false as the end of the field.
    for (;;) {
      const int next = n + step;
      if (next < 1 || next > rows_) return false;
      n = next;
      if (!blank(n)) return true;
    }
  }

  bool listed(int code) const {
    for (const KeyRange& r : it_.keys)
      if (r.contains(code)) return true;
    return false;
  }

  int row_of(int n, int h = 0) const { return s_.screen_row(it_, n) + h; }

  // Reads the window cells under the bar's width and height for row n.
  bool blank(int n) const {
    for (int h = 0; h < height_; ++h)
      for (int c = 0; c < it_.columns; ++c)
        if (cell_at(row_of(n, h), s_.screen_column(it_, n) + c).character != ' ') return false;
    return true;
  }

  // Every row back in its own colours (the bar may have been scrolled).
  void restore_rows() {
    for (int n = 1; n <= rows_; ++n) paint(n, false);
  }

  void paint(int n, bool bar) {
    const uint8_t colour = drawn_highlight(s_.highlight[f_.item]);
    for (int h = 0; h < height_; ++h)
      for (int c = 0; c < it_.columns; ++c) {
        const int row = row_of(n, h);
        const int column = s_.screen_column(it_, n) + c;
        // The saved colours are laid out row by row, height_ lines per list row. For height 1 and
        // 10 columns, list row 3, column 0 is entry 20. A cell with no saved entry keeps the
        // attribute already on screen.
        const size_t own = (static_cast<size_t>((n - 1) * height_ + h)) * it_.columns + c;
        const uint8_t attribute =
            bar ? colour
                : (own < f_.list_colours.size() ? f_.list_colours[own] : cell_at(row, column).attribute);
        put_cell(row, column, cell_at(row, column).character, attribute);
      }
  }

  OpenScreen& s_;
  FieldState& f_;
  const Item& it_;
  int rows_ = 1;
  int height_ = 1;
  VarRef index_;
};

}  // namespace

// Fields are numbered from 1, so field n is s.fields[n - 1].
FieldEnd run_list_field(OpenScreen& s, int n) { return ListRun(s, s.fields[n - 1]).run(); }

}  // namespace screen
