#pragma once
// The state behind the screen operations: the stack of open screens with
// their fields, and the globals of the screen layer. Internal to the screen
// layer; procedures use screen/screen_model.h.

#include <memory>
#include <string>
#include <vector>

#include "screen/cell_areas.h"
#include "screen/screen_def.h"
#include "screen/screen_model.h"
#include "screen/screen_state.h"

namespace screen {

// Menu neighbour links: indexes into the menu's own item list, -1 for none.
struct MenuLinks {
  int up = -1;
  int down = -1;
  int left = -1;
  int right = -1;
};

struct FieldState {
  int item = 0;                       // index of the field's item in the definition
  bool entered = false;               // the entered mark
  std::string text;                   // entry field: what it shows
  std::vector<int> menu_items;        // menu field: item indexes of its MenuItems
  std::vector<MenuLinks> links;       // menu field: one per menu item
  std::vector<uint8_t> list_colours;  // list field: the rows' own colours, row by row
};

struct OpenScreen {
  const ScreenDef* def = nullptr;
  Window window;                   // where it stands, in its colour
  Window previous_window;          // the current window before it opened
  SavedCells saved;                // the cells under the window
  std::vector<uint8_t> normal;     // per item: normal colour
  std::vector<uint8_t> highlight;  // per item: highlight colour
  std::vector<int> groups;         // item indexes of the RepeatGroups, by group number - 1
  std::vector<int> slots;          // item indexes of the slots, by slot number - 1
  std::vector<FieldState> fields;  // by field number - 1
  int selected = 1;                // where the next ACCEPT starts; 0 = none (field 1)
  int last_stopped = 0;            // the field where this screen's last ACCEPT stopped

  const Item& item(int index) const { return def->items[index]; }
  const Item& field_item(int n) const { return def->items[fields[n - 1].item]; }
  int field_count() const { return static_cast<int>(fields.size()); }
  // The repeat group an item belongs to, or null.
  const Item* group_of(const Item& it) const;
  // Whole-screen row and column of instance i (1-based) of an item.
  int screen_row(const Item& it, int instance = 1) const;
  int screen_column(const Item& it, int instance = 1) const;
  // Number of instances of an item (1 without a group).
  int instances(const Item& it) const;
};

inline constexpr int kMaxTrappedKeys = 16;

struct ScreenModel {
  std::vector<std::unique_ptr<OpenScreen>> stack;
  int last_key = 0;
  int current_field = 0;
  int chosen_item = 0;
  std::vector<KeyRange> trapped;
  int pushed_key = 0;  // read before the keyboard's next key (PUSH_KEY), 0 for none
  bool insert_mode = false;
  BreakHandler break_handler = nullptr;
};

ScreenModel& screen_model();
// The current screen, or null.
OpenScreen* top_screen();

// Colours as drawn: the override colour while it is on; a highlight is then
// the override colour reversed.
uint8_t drawn_colour(uint8_t normal);
uint8_t drawn_highlight(uint8_t highlight);

// The cells of a TextItem's text: its run-length triples expanded.
std::string decoded_text(const Item& it);

// Writes a text at a whole-screen position in a colour, clipped to the window.
void put_text(const Window& w, int row, int column, std::string_view text, uint8_t colour);

// Shows an entry field's text in its normal or highlight colour.
void draw_entry_field(const OpenScreen& s, const FieldState& f, bool highlighted);

}  // namespace screen
