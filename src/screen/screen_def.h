#pragma once
// Screen definitions: the constant description of one window and its items,
// drawn by OPEN_SCREEN and run by ACCEPT (screen/screen_model.h).
//
// A definition is a constexpr array of items, one row per item, written with
// the helpers of namespace screen::def, and a ScreenDef around it:
//
//   using namespace screen::def;
//   constexpr Item kItems[] = {
//       colour_area(1, 1, 11, 32, 0x0E),
//       text(1, 1, "\xC9\xFF\xCD\x1E\xBB"sv, 0x0E, kRunLength),
//       text(3, 9, "LOCATIONS MENU", 0, kColourBeneath),
//       stop_field(11, 30),
//       menu_field(11, 30, 2, kMenuWrap),
//       menu_item(7, 7, "DISPLAY LOCATIONS", 0, 0x20, kColourBeneath),
//       menu_item(9, 13, "EXIT", 0, 0x20, kColourBeneath),
//   };
//   constexpr ScreenDef kLocationsMenu{.flags = 0x8051, .colour = 0x07, .rows = 12,
//                                      .columns = 32, .row = 11, .column = 47, .items = kItems};
//
// Positions are 1-based and window-relative. Colours are text attribute
// bytes (screen/colours.h). Texts are code page 437 bytes; a text holding
// NUL bytes or 0xFF run-length triples is best written with the ""sv suffix
// so that its length is kept, and a hex escape followed by a hex digit
// letter must be split ("\xFF" "C" is 0xFF then 'C', "\xFFC" is one byte).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "screen/picture.h"
#include "storage/catalogue.h"

namespace screen {

// ---- Flags ------------------------------------------------------------------

// Window flags of a ScreenDef.
inline constexpr uint16_t kWindowInherit =
    0x0001;  // take the current colour; with kWindowKeep, keep what lies under
inline constexpr uint16_t kWindowKeep = 0x0010;     // do not clear the window when it opens
inline constexpr uint16_t kClearedWindow = 0x8040;  // a window cleared to its colour
inline constexpr uint16_t kPopUpWindow = 0x8051;    // a transparent pop-up window

// Item flags. The colour flags apply to every kind; the others to the kinds named.
inline constexpr uint16_t kColourBeneath = 0x0001;  // colour of the cell under the item's first position
inline constexpr uint16_t kBlink = 0x0002;
inline constexpr uint16_t kSwap = 0x0004;  // foreground and background exchanged
inline constexpr uint16_t kBright = 0x0008;
inline constexpr uint16_t kKeepCharacters = 0x0010;    // ColourArea: repaint colours only
inline constexpr uint16_t kTransparentNul = 0x0020;    // TextItem: NUL cells keep character and colour
inline constexpr uint16_t kReverseHighlight = 0x0040;  // highlight = normal colour reversed
inline constexpr uint16_t kRunLength = 0x0080;         // TextItem: 0xFF, character, count triples
// Editing flags of an EntryField.
inline constexpr uint16_t kLeftJustify = 0x0400;  // leading blanks removed before the text is stored
inline constexpr uint16_t kNumLock = 0x0800;      // Num Lock on while the field is edited
inline constexpr uint16_t kStartOverwrite = 0x2000;
inline constexpr uint16_t kStartCalculator = 0x4000;
// The entry fields of the forms.
inline constexpr uint16_t kNumericEntry = 0x4801;
inline constexpr uint16_t kTextEntry = 0x0401;

// Menu flags of a MenuField.
inline constexpr uint16_t kMenuWrap = 0x0100;            // Tab, Shift-Tab and the vertical links wrap
inline constexpr uint16_t kMenuChooseOnLetter = 0x1000;  // a matching letter also chooses the item

// ---- Variables ----------------------------------------------------------------

// What a field or slot shows and stores: a field of a global record buffer
// (storage::globals()), a program variable reached through accessor
// functions, or an int of static storage. All forms are usable in constexpr
// definitions.
struct VarRef {
  const storage::FieldDef* field = nullptr;
  double (*get_number)() = nullptr;
  void (*set_number)(double) = nullptr;
  std::string (*get_text)() = nullptr;
  void (*set_text)(std::string_view) = nullptr;
  int* integer = nullptr;

  constexpr bool empty() const { return !field && !get_number && !get_text && !integer; }
};

constexpr VarRef field_var(const storage::FieldDef& f) {
  VarRef v;
  v.field = &f;
  return v;
}
constexpr VarRef number_var(double (*get)(), void (*set)(double)) {
  VarRef v;
  v.get_number = get;
  v.set_number = set;
  return v;
}
constexpr VarRef text_var(std::string (*get)(), void (*set)(std::string_view)) {
  VarRef v;
  v.get_text = get;
  v.set_text = set;
  return v;
}
constexpr VarRef int_var(int& integer) {
  VarRef v;
  v.integer = &integer;
  return v;
}

// ---- Items --------------------------------------------------------------------

enum class ItemKind : uint8_t {
  kColourArea,
  kTextItem,
  kRepeatGroup,
  kStringSlot,
  kDisplaySlot,
  kEntryField,
  kMenuField,
  kMenuItem,
  kPauseField,
  kListField,
};

// A key code or an inclusive range of key codes.
struct KeyRange {
  int low = 0;
  int high = 0;
  constexpr KeyRange() = default;
  constexpr KeyRange(int key) : low(key), high(key) {}  // NOLINT: a single key reads best unwrapped
  constexpr KeyRange(int lo, int hi) : low(lo), high(hi) {}
  constexpr bool contains(int key) const { return key >= low && key <= high; }
};

// One item of a screen definition. Which members count depends on the kind:
//   ColourArea   rows, columns
//   TextItem     text (flags kRunLength, kTransparentNul)
//   RepeatGroup  count_down, count_across, row_step, column_step, variable =
//                the index variable: assigning a slot of the group writes its
//                instance number `variable` (1 when the variable is out of range)
//   StringSlot   columns = length; optional variable shown when the screen opens
//   DisplaySlot  picture; optional variable shown when the screen opens (else 0)
//   EntryField   highlight, picture, variable, editing flags; no picture = stop field
//   MenuField    variable (optional: the item number), item_count, menu_flags;
//                the item_count MenuItems that follow are its choices
//   MenuItem     highlight, text
//   PauseField   text = the prompt
//   ListField    rows = height, columns = bar width, highlight, keys that
//                complete it, in a RepeatGroup of count_down rows whose index
//                variable is the bar's row
// Every item may repeat with a RepeatGroup: `group` is the 1-based number of
// that RepeatGroup among the definition's groups, 0 for none. Instance i
// (1-based) stands at row + row_step x ((i-1) mod count_down), column +
// column_step x ((i-1) div count_down).
struct Item {
  ItemKind kind = ItemKind::kTextItem;
  uint16_t flags = 0;
  uint8_t colour = 0;
  uint8_t row = 1;
  uint8_t column = 1;
  uint8_t group = 0;
  uint8_t highlight = 0;
  uint8_t rows = 0;
  uint8_t columns = 0;
  uint8_t count_down = 0;
  uint8_t count_across = 0;
  uint8_t row_step = 0;
  uint8_t column_step = 0;
  uint8_t item_count = 0;
  uint16_t menu_flags = 0;
  std::string_view text{};
  const Picture* picture = nullptr;
  VarRef variable{};
  std::span<const KeyRange> keys{};

  // The same item repeating with RepeatGroup number g.
  constexpr Item in_group(int g) const {
    Item i = *this;
    i.group = static_cast<uint8_t>(g);
    return i;
  }
  constexpr bool is_field() const {
    return kind == ItemKind::kEntryField || kind == ItemKind::kMenuField || kind == ItemKind::kPauseField ||
           kind == ItemKind::kListField;
  }
  constexpr bool is_stop_field() const { return kind == ItemKind::kEntryField && picture == nullptr; }
  constexpr bool is_slot() const { return kind == ItemKind::kStringSlot || kind == ItemKind::kDisplaySlot; }
};

// One window: its flags, colour, size (0 rows = 25, 0 columns = 80),
// top-left corner, border colour (0xFF = unchanged) and items in drawing
// order. Fields are numbered 1, 2... and slots 1, 2... in item order.
struct ScreenDef {
  uint16_t flags = 0;
  uint8_t colour = 0x07;
  uint8_t rows = 0;
  uint8_t columns = 0;
  uint8_t row = 1;
  uint8_t column = 1;
  uint8_t border = 0xFF;
  std::span<const Item> items{};
};

// ---- Row helpers ----------------------------------------------------------------

namespace def {

// An item of a kind at a position, with its flags and colour.
constexpr Item item(ItemKind kind, int row, int column, int colour = 0, int flags = 0) {
  Item i;
  i.kind = kind;
  i.row = static_cast<uint8_t>(row);
  i.column = static_cast<uint8_t>(column);
  i.colour = static_cast<uint8_t>(colour);
  i.flags = static_cast<uint16_t>(flags);
  return i;
}

constexpr Item colour_area(int row, int column, int rows, int columns, int colour, int flags = 0) {
  Item i = item(ItemKind::kColourArea, row, column, colour, flags);
  i.rows = static_cast<uint8_t>(rows);
  i.columns = static_cast<uint8_t>(columns);
  return i;
}

constexpr Item text(int row, int column, std::string_view text, int colour = 0, int flags = 0) {
  Item i = item(ItemKind::kTextItem, row, column, colour, flags);
  i.text = text;
  return i;
}

constexpr Item repeat_group(int count_down, int count_across, int row_step, int column_step,
                            VarRef index = {}) {
  Item i = item(ItemKind::kRepeatGroup, 0, 0);
  i.count_down = static_cast<uint8_t>(count_down);
  i.count_across = static_cast<uint8_t>(count_across);
  i.row_step = static_cast<uint8_t>(row_step);
  i.column_step = static_cast<uint8_t>(column_step);
  i.variable = index;
  return i;
}

constexpr Item string_slot(int row, int column, int length, int colour = 0, int flags = 0, VarRef var = {}) {
  Item i = item(ItemKind::kStringSlot, row, column, colour, flags);
  i.columns = static_cast<uint8_t>(length);
  i.variable = var;
  return i;
}

constexpr Item display_slot(int row, int column, const Picture& picture, int colour = 0, int flags = 0,
                            VarRef var = {}) {
  Item i = item(ItemKind::kDisplaySlot, row, column, colour, flags);
  i.picture = &picture;
  i.variable = var;
  return i;
}

constexpr Item entry_field(int row, int column, const Picture& picture, VarRef var, int colour, int highlight,
                           int flags = kTextEntry) {
  Item i = item(ItemKind::kEntryField, row, column, colour, flags);
  i.highlight = static_cast<uint8_t>(highlight);
  i.picture = &picture;
  i.variable = var;
  return i;
}

// An entry field without picture and variable: completes at once.
constexpr Item stop_field(int row, int column) { return item(ItemKind::kEntryField, row, column); }

constexpr Item menu_field(int row, int column, int item_count, int menu_flags = kMenuWrap, VarRef var = {}) {
  Item i = item(ItemKind::kMenuField, row, column);
  i.item_count = static_cast<uint8_t>(item_count);
  i.menu_flags = static_cast<uint16_t>(menu_flags);
  i.variable = var;
  return i;
}

constexpr Item menu_item(int row, int column, std::string_view text, int colour, int highlight,
                         int flags = 0) {
  Item i = item(ItemKind::kMenuItem, row, column, colour, flags);
  i.text = text;
  i.highlight = static_cast<uint8_t>(highlight);
  return i;
}

constexpr Item pause_field(int row, int column, std::string_view prompt, int colour = 0, int flags = 0) {
  Item i = item(ItemKind::kPauseField, row, column, colour, flags);
  i.text = prompt;
  return i;
}

constexpr Item list_field(int row, int column, int height, int bar_width, std::span<const KeyRange> keys,
                          int colour, int highlight, int flags = 0) {
  Item i = item(ItemKind::kListField, row, column, colour, flags);
  i.rows = static_cast<uint8_t>(height);
  i.columns = static_cast<uint8_t>(bar_width);
  i.highlight = static_cast<uint8_t>(highlight);
  i.keys = keys;
  return i;
}

}  // namespace def
}  // namespace screen
