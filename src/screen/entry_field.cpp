// The handlers of entry fields and pause fields, and storing what an entry
// field shows into its variable.

#include <algorithm>
#include <vector>

#include "screen/colours.h"
#include "screen/direct_output.h"
#include "screen/field_handlers.h"
#include "screen/key_codes.h"
#include "screen/line_editor.h"
#include "screen/numeric_editor.h"
#include "screen/variable_ref.h"

namespace screen {
namespace {

void show_cursor(const OpenScreen& s, const Item& it, int cursor, bool block) {
  const int last = it.picture->width - 1;
  place_cursor(s.screen_row(it), s.screen_column(it) + std::min(cursor, last),
               block ? platform::CursorShape::kBlock : platform::CursorShape::kUnderline);
}

// Runs an editor over the field until it ends; the field shows the
// editor's text in its highlight colour meanwhile.
template <typename Editor, typename Shape>
FieldEnd edit(OpenScreen& s, FieldState& f, Editor& editor, Shape block_cursor, int& sign) {
  const Item& it = s.item(f.item);
  for (;;) {
    f.text = editor.text();
    draw_entry_field(s, f, true);
    show_cursor(s, it, editor.cursor(), block_cursor());
    const FieldKey key = read_field_key();
    if (key.trapped) {
      // Ends like Enter, but what was typed stays only on the screen.
      f.text = editor.text();
      return {true, key.code};
    }
    const EditResult r = editor.key(key.code);
    if (r == EditResult::kContinue) continue;
    if (r == EditResult::kForward && is_refused_date(editor.text(), *it.picture)) {
      BEEP();  // a date that does not exist: the typed text stays to be mended
      continue;
    }
    f.text = editor.text();
    if (r == EditResult::kBack) return {false, key.code};
    sign = editor.sign_or_zero();
    store_entry_field(it, f.text, sign);
    f.text = format_var(it.variable, *it.picture);
    return {true, key.code};
  }
}

// Adapters giving both editors the same shape for edit().
struct TextEditing : LineEditor {
  using LineEditor::LineEditor;
  int sign_or_zero() const { return 0; }
};
struct NumberEditing : NumericEditor {
  using NumericEditor::NumericEditor;
  // A negative number edited keeps its sign also where its digits left the
  // "-" no room on the screen.
  int sign_or_zero() const {
    if (sign() != 0) return sign();
    return negative() && changed() ? -1 : 0;
  }
};

}  // namespace

void store_entry_field(const Item& it, const std::string& text, int sign) {
  if (!it.picture) return;
  const Picture& p = *it.picture;
  if (p.kind == PictureKind::kText) {
    set_var_text(it.variable, (it.flags & kLeftJustify) ? LineEditor::left_justified(text) : text);
    return;
  }
  if (sign == 0 &&
      NumericEditor::template_form(text, p) == NumericEditor::template_form(format_var(it.variable, p), p))
    return;  // unchanged: the variable keeps a value its picture cannot show exactly
  double value = read_back(text, p);
  if (p.kind == PictureKind::kNumeric && sign != 0) value = sign * (value < 0 ? -value : value);
  set_var_number(it.variable, value);
}

FieldEnd run_entry_field(OpenScreen& s, int n) {
  FieldState& f = s.fields[n - 1];
  const Item& it = s.item(f.item);
  if (!it.picture) return {};  // a stop field completes at once
  ScreenModel& m = screen_model();
  int sign = 0;
  FieldEnd end;
  if (it.picture->kind == PictureKind::kText) {
    TextEditing editor(format_text(f.text, *it.picture), m.insert_mode);
    end = edit(
        s, f, editor, [&m] { return m.insert_mode; }, sign);
  } else if (it.picture->editable) {
    NumericEditor::Mode start = NumericEditor::Mode::kOverwrite;
    if (it.flags & kStartOverwrite) {
      start = NumericEditor::Mode::kOverwrite;
    } else if ((it.flags & kStartCalculator) || m.insert_mode) {
      start = NumericEditor::Mode::kCalculator;
    }
    NumberEditing editor(*it.picture, NumericEditor::template_form(f.text, *it.picture), start);
    end = edit(
        s, f, editor, [&editor] { return editor.mode() == NumericEditor::Mode::kCalculator; }, sign);
  } else {
    return {};  // a picture no field can edit
  }
  draw_entry_field(s, f, false);
  hide_cursor();
  return end;
}

FieldEnd run_pause_field(OpenScreen& s, int n) {
  const FieldState& f = s.fields[n - 1];
  const Item& it = s.item(f.item);
  const int row = s.screen_row(it);
  const int column = s.screen_column(it);
  const SavedCells under({row, column, 1, static_cast<int>(it.text.size())});
  put_text(s.window, row, column, it.text, drawn_colour(s.normal[f.item]));
  const FieldKey key = read_field_key();
  under.put_back();
  const bool back = !key.trapped && (key.code == keys::kEsc || key.code == keys::kUp);
  return {!back, key.code};
}

}  // namespace screen
