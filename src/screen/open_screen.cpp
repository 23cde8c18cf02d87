// Opening and closing screens: window placement, the cells saved under the
// window, the three passes over the items, and the screen stack.

#include <algorithm>
#include <cassert>
#include <new>

#include "platform/run_state.h"
#include "screen/colours.h"
#include "screen/direct_output.h"
#include "screen/field_handlers.h"
#include "screen/menu_field.h"
#include "screen/picture.h"
#include "screen/screen_model.h"
#include "screen/screen_stack.h"
#include "screen/variable_ref.h"
#include "storage/error_codes.h"
#include "storage/halt.h"

namespace screen {
namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

// A static pointer to a static default model. ScreenScope swaps in another model and puts this one
// back.
ScreenModel*& installed_model() {
  static ScreenModel initial;
  static ScreenModel* current = &initial;
  return current;
}

// Window placement: a window that does not fit at its place moves above
// it, or is centred when there is no room above (columns alike).
int place(int at, int size, int screen_size) {
  // Fits as given. For example, a 5-row window at row 23 of a 25-row screen does not fit (23-1+5
  // is 27). Since 23-2 is at least 5, it moves to row 17.
  if (at - 1 + size <= screen_size) return at;
  if (at - 2 < size) return (screen_size - size) / 2 + 1;
  return at - 1 - size;
}

int place_column(int at, int size) {
  // Out-of-range columns are clamped first. A window that does not fit is right-aligned so that it
  // ends at column `at`, or is centred when it would not fit that way either.
  at = std::clamp(at, 1, kScreenColumns);
  if (at - 1 + size <= kScreenColumns) return at;
  if (at < size) return (kScreenColumns - size) / 2 + 1;
  return at - size + 1;
}

// The flags blink, bright and swap applied to a colour.
uint8_t apply_colour_flags(uint8_t colour, uint16_t flags) {
  // The swap comes first, so blink and bright apply to the swapped colour.
  if (flags & kSwap) colour = swap_colours(colour);
  if (flags & kBlink) colour |= kBlinkBit;
  if (flags & kBright) colour |= kBrightBit;
  return colour;
}

// Builds an OpenScreen's contents. OPEN_SCREEN calls save_cells, clear_or_keep and the three
// passes in that order, because the passes read map_ and the window cells that the earlier steps
// have prepared.
class Opener {
 public:
  Opener(OpenScreen& s) : s_(s), w_(s.window) {}

  void save_cells() {
    try {
      s_.saved = SavedCells({w_.row, w_.column, w_.rows, w_.columns});
    } catch (const std::bad_alloc&) {
      // Failing to allocate the saved cells halts the program with the insufficient-memory code.
      storage::halt("", storage::kInsufficientMemory);
    }
  }

  void clear_or_keep(uint16_t flags) {
    // The colour map starts in the window's colour, so later passes can find the colour under any
    // cell.
    map_.assign(static_cast<size_t>(w_.rows) * w_.columns, w_.colour);
    const bool keep = flags & kWindowKeep;
    // Keep with inherit takes each cell's present attribute into the map instead.
    if (keep && (flags & kWindowInherit)) {
      for (int r = 0; r < w_.rows; ++r)
        for (int c = 0; c < w_.columns; ++c)
          map_[r * w_.columns + c] = cell_at(w_.row + r, w_.column + c).attribute;
    }
    // Keep leaves the cells on screen as they are. Otherwise the window is blanked in its drawn
    // colour.
    if (keep) return;
    const uint8_t colour = drawn_colour(w_.colour);
    for (int r = 0; r < w_.rows; ++r)
      for (int c = 0; c < w_.columns; ++c) put_cell(w_.row + r, w_.column + c, ' ', colour);
  }

  // Pass 1: colour areas, field registration, menu items and their links.
  void first_pass() {
    const auto& items = s_.def->items;
    // Repeat groups and slots are collected before anything else, since instances() and
    // screen_row() need groups to be complete.
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      if (it.kind == ItemKind::kRepeatGroup) s_.groups.push_back(static_cast<int>(i));
      if (it.is_slot()) s_.slots.push_back(static_cast<int>(i));
    }
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      // Areas are painted in item order, so an item later in the list that takes the colour
      // beneath sees earlier areas.
      if (it.kind == ItemKind::kColourArea) paint_area(it);
      if (!it.is_field()) continue;
      FieldState f;
      f.item = static_cast<int>(i);
      if (it.kind == ItemKind::kMenuField) attach_menu(f, i);
      // FieldState entries follow item order, which is the order fields are numbered in.
      s_.fields.push_back(std::move(f));
    }
  }

  // Pass 2: the normal and highlight colour of every item.
  void second_pass() {
    const auto& items = s_.def->items;
    s_.normal.resize(items.size());
    s_.highlight.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      uint8_t own = it.colour;
      // Takes the colour the map holds at the item's screen place, which includes the areas
      // painted in pass 1.
      if (it.flags & kColourBeneath) own = map_at(s_.screen_row(it), s_.screen_column(it));
      const uint8_t normal = apply_colour_flags(own, it.flags);
      s_.normal[i] = normal;
      // The highlight is either the swapped normal colour or the item's own highlight colour.
      s_.highlight[i] = (it.flags & kReverseHighlight) ? swap_colours(normal) : it.highlight;
    }
  }

  // Pass 3: texts, slots, fields and menu items.
  void third_pass() {
    const auto& items = s_.def->items;
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      const uint8_t colour = drawn_colour(s_.normal[i]);
      switch (it.kind) {
        case ItemKind::kTextItem:
          draw_text(it, colour);
          break;
        case ItemKind::kStringSlot:
          // A string slot is drawn once per group instance, padded or cut to its column count by a
          // text picture.
          for (int k = 1; k <= s_.instances(it); ++k)
            put_text(
                w_, s_.screen_row(it, k), s_.screen_column(it, k),
                format_text(it.variable.empty() ? "" : var_text(it.variable), text_picture_of(it.columns)),
                colour);
          break;
        case ItemKind::kDisplaySlot:
          for (int k = 1; k <= s_.instances(it); ++k)
            put_text(w_, s_.screen_row(it, k), s_.screen_column(it, k),
                     format(var_number(it.variable), *it.picture), colour);
          break;
        case ItemKind::kMenuItem:
          put_text(w_, s_.screen_row(it), s_.screen_column(it), it.text, colour);
          break;
        default:
          break;
      }
    }
    for (FieldState& f : s_.fields) {
      const Item& it = s_.item(f.item);
      // Entry fields take their text from their variable, formatted through their picture.
      if (it.kind == ItemKind::kEntryField && it.picture) {
        f.text = format_var(it.variable, *it.picture);
        draw_entry_field(s_, f, false);
      }
      // List fields copy their cells' colours after the passes have painted them.
      if (it.kind == ItemKind::kListField) snapshot_list(f, it);
    }
  }

 private:
  static Picture text_picture_of(int width) {
    Picture p;
    p.kind = PictureKind::kText;
    p.width = static_cast<uint8_t>(width);
    return p;
  }

  uint8_t map_at(int row, int column) const {
    const int r = row - w_.row;
    const int c = column - w_.column;
    // Outside the window, the map has no entry, so the attribute already on screen is used.
    if (r < 0 || r >= w_.rows || c < 0 || c >= w_.columns) return cell_at(row, column).attribute;
    return map_[r * w_.columns + c];
  }

  void paint_area(const Item& it) {
    uint8_t colour = it.colour;
    if (it.flags & kColourBeneath) colour = map_at(s_.screen_row(it), s_.screen_column(it));
    colour = apply_colour_flags(colour, it.flags);
    const uint8_t drawn = drawn_colour(colour);
    for (int k = 1; k <= s_.instances(it); ++k) {
      const int top = s_.screen_row(it, k);
      const int left = s_.screen_column(it, k);
      for (int r = top; r < top + it.rows; ++r) {
        for (int c = left; c < left + it.columns; ++c) {
          // Cells outside the window are skipped, both on screen and in the map.
          if (r < w_.row || r >= w_.row + w_.rows || c < w_.column || c >= w_.column + w_.columns) continue;
          // The map keeps the colour before drawn_colour is applied; only the screen gets the
          // drawn colour.
          map_[(r - w_.row) * w_.columns + (c - w_.column)] = colour;
          const uint8_t ch = (it.flags & kKeepCharacters) ? cell_at(r, c).character : ' ';
          put_cell(r, c, ch, drawn);
        }
      }
    }
  }

  void attach_menu(FieldState& f, size_t menu_index) {
    const auto& items = s_.def->items;
    std::vector<MenuGeometry> geometry;
    // Takes up to item_count menu items following the menu, skipping items of other kinds.
    for (size_t j = menu_index + 1; j < items.size() && f.menu_items.size() < items[menu_index].item_count;
         ++j) {
      if (items[j].kind != ItemKind::kMenuItem) continue;
      f.menu_items.push_back(static_cast<int>(j));
      geometry.push_back({items[j].row, items[j].column, static_cast<int>(items[j].text.size())});
    }
    // The links between menu items come from their rows, columns and text lengths, with wrapping
    // when the menu's wrap flag is set.
    f.links = menu_links(geometry, items[menu_index].menu_flags & kMenuWrap);
  }

  void draw_text(const Item& it, uint8_t colour) {
    const std::string cells = decoded_text(it);
    for (int k = 1; k <= s_.instances(it); ++k) {
      const int row = s_.screen_row(it, k);
      const int column = s_.screen_column(it, k);
      for (size_t i = 0; i < cells.size(); ++i) {
        const int c = column + static_cast<int>(i);
        if (row < w_.row || row >= w_.row + w_.rows || c < w_.column || c >= w_.column + w_.columns) continue;
        const auto ch = static_cast<uint8_t>(cells[i]);
        if (ch == 0) {
          // A NUL cell leaves the character; it takes the text's colour
          // unless NUL cells are transparent.
          if (!(it.flags & kTransparentNul)) put_cell(row, c, cell_at(row, c).character, colour);
          continue;
        }
        put_cell(row, c, ch, colour);
      }
    }
  }

  void snapshot_list(FieldState& f, const Item& it) {
    // Each instance takes at least one row, so a list with rows 0 still gets one.
    const int rows = s_.instances(it) * std::max<int>(it.rows, 1);
    f.list_colours.resize(static_cast<size_t>(rows) * it.columns);
    for (int k = 1; k <= s_.instances(it); ++k)
      for (int h = 0; h < std::max<int>(it.rows, 1); ++h)
        for (int c = 0; c < it.columns; ++c)
          f.list_colours[((k - 1) * std::max<int>(it.rows, 1) + h) * it.columns + c] =
              cell_at(s_.screen_row(it, k) + h, s_.screen_column(it, k) + c).attribute;
  }

  OpenScreen& s_;
  const Window& w_;
  std::vector<uint8_t> map_;  // the colour map of the window, row by row
};

}  // namespace

ScreenModel& screen_model() { return *installed_model(); }

std::string decoded_text(const Item& it) {
  if (!(it.flags & kRunLength)) return std::string(it.text);
  std::string out;
  const std::string_view t = it.text;
  for (size_t i = 0; i < t.size(); ++i) {
    // 0xFF starts a run: the next byte is the character and the one after it the count, so FF 'x'
    // 3 gives "xxx". A 0xFF with fewer than two bytes after it is copied as is.
    if (static_cast<uint8_t>(t[i]) == 0xFF && i + 2 < t.size()) {
      out.append(static_cast<uint8_t>(t[i + 2]), t[i + 1]);
      i += 2;
    } else {
      out += t[i];
    }
  }
  return out;
}

OpenScreen* top_screen() {
  auto& stack = screen_model().stack;
  return stack.empty() ? nullptr : stack.back().get();
}

uint8_t drawn_colour(uint8_t normal) { return effective_colour(normal); }

uint8_t drawn_highlight(uint8_t highlight) {
  const ScreenState& st = screen_state();
  // While the override is on, every highlight is the swapped override colour.
  return st.override_on ? swap_colours(st.override_colour) : highlight;
}

void put_text(const Window& w, int row, int column, std::string_view text, uint8_t colour) {
  // Rows outside the window draw nothing. Within a row, only the columns inside the window are
  // drawn.
  if (row < w.row || row >= w.row + w.rows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (c >= w.column && c < w.column + w.columns) put_cell(row, c, static_cast<uint8_t>(text[i]), colour);
  }
}

void draw_entry_field(const OpenScreen& s, const FieldState& f, bool highlighted) {
  const Item& it = s.item(f.item);
  const uint8_t colour = highlighted ? drawn_highlight(s.highlight[f.item]) : drawn_colour(s.normal[f.item]);
  put_text(s.window, s.screen_row(it), s.screen_column(it), f.text, colour);
}

const Item* OpenScreen::group_of(const Item& it) const {
  // Group numbers start at 1. 0, or a number beyond the groups found, means no group.
  if (it.group == 0 || it.group > groups.size()) return nullptr;
  return &def->items[groups[it.group - 1]];
}

int OpenScreen::instances(const Item& it) const {
  const Item* g = group_of(it);
  if (!g) return 1;
  // Count across 0 counts as 1, and the result is never below 1.
  return std::max(1, g->count_down * std::max<int>(g->count_across, 1));
}

int OpenScreen::screen_row(const Item& it, int instance) const {
  int row = it.row;
  if (const Item* g = group_of(it); g && g->count_down > 0)
    row += g->row_step * ((instance - 1) % g->count_down);
  // Item rows are 1-based within the window.
  return window.row + row - 1;
}

int OpenScreen::screen_column(const Item& it, int instance) const {
  int column = it.column;
  if (const Item* g = group_of(it); g && g->count_down > 0)
    column += g->column_step * ((instance - 1) / g->count_down);
  return window.column + column - 1;
}

ScreenGuard OPEN_SCREEN(const ScreenDef& def) {
  ScreenModel& m = screen_model();
  ScreenState& st = screen_state();
  auto s = std::make_unique<OpenScreen>();
  s->def = &def;
  // The window in force before this screen opened, put back when its guard closes it.
  s->previous_window = st.window;

  Window& w = s->window;
  // A row or column count of 0 means the whole screen; larger counts are cut to the screen.
  w.rows = def.rows ? std::min<int>(def.rows, kScreenRows) : kScreenRows;
  w.columns = def.columns ? std::min<int>(def.columns, kScreenColumns) : kScreenColumns;
  w.row = place(def.row, w.rows, kScreenRows);
  w.column = place_column(def.column, w.columns);
  const uint8_t base = (def.flags & kWindowInherit) ? current_colour() : def.colour;
  w.colour = apply_colour_flags(base, def.flags);

  Opener opener(*s);
  opener.save_cells();
  opener.clear_or_keep(def.flags);
  opener.first_pass();
  opener.second_pass();
  opener.third_pass();

  // The window becomes current only after drawing, since the passes clip against the screen's own
  // window.
  st.window = w;
  s->selected = 1;
  m.current_field = 0;
  m.last_key = 0;
  m.stack.push_back(std::move(s));
  present();
  // The guard's depth is the stack size with this screen on top, which its destructor checks.
  return ScreenGuard(static_cast<int>(m.stack.size()));
}

ScreenGuard::~ScreenGuard() {
  ScreenModel& m = screen_model();
  // Procedures return in the reverse order of their calls, so the screen
  // to close is the top one.
  assert(static_cast<int>(m.stack.size()) == depth_);
  // When the depth does not match, nothing is closed.
  if (static_cast<int>(m.stack.size()) != depth_ || m.stack.empty()) return;
  const OpenScreen& s = *m.stack.back();
  // Cells saved at opening are put back before the window and stack are restored.
  s.saved.put_back();
  screen_state().window = s.previous_window;
  m.stack.pop_back();
  present();
}

BreakHandler set_break_handler(BreakHandler handler) {
  // Returns the handler it replaces, so a caller can put it back.
  BreakHandler previous = screen_model().break_handler;
  screen_model().break_handler = handler;
  return previous;
}

bool insert_mode() { return screen_model().insert_mode; }

void reset_state() {
  // Both the model and the screen state go back to their defaults.
  screen_model() = ScreenModel{};
  screen_state() = ScreenState{};
}

namespace {
// Registers reset_state with the run-state resets at static initialization.
[[maybe_unused]] const bool kResetRegistered = platform::register_state_reset(reset_state);
}  // namespace

ScreenScope::ScreenScope() : fresh_(new ScreenModel), previous_(installed_model()) {
  // The scope owns the fresh model and installs it until its destructor.
  installed_model() = fresh_;
}

ScreenScope::~ScreenScope() {
  // The previous model is reinstalled before the fresh one is deleted, so the installed pointer
  // never refers to a deleted model.
  installed_model() = previous_;
  delete fresh_;
}

}  // namespace screen
