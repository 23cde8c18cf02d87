#pragma once
// What the nineteen help windows share: their colours, the constant record
// each one is defined by, the items computed from it, and the one
// behaviour that runs them.
//
// A help window is a double-line frame with the title on row 2 and a divider
// on row 3, the text lines from row 4 on, a drop shadow on the last row and
// the last two columns, and three fields in the frame's last inner cell: a
// stop field, a pause field with a one-blank prompt, and a stop field. The
// text is white on brown; the title, the key names in angle brackets and
// the words in capitals are marked yellow on brown. A definition gives each
// text line whole, its marked words between "[" and "]":
//
//   constexpr HelpLine kLines[] = {
//       {4, "  Use the [<\x18 \x19>] keys to place the highlight bar"},
//       {5, "  on your selection and press [<ENTER>]."},
//   };
//   constexpr HelpDef kMenuHelp{.row = 6, .column = 16, .rows = 17, .columns = 52,
//                               .title = "MENU HELP", .lines = kLines};
//   void MENU_HELP() { run_help_window(kHelpScreen<kMenuHelp>); }

#include <cstdint>
#include <span>
#include <string_view>

#include "screen/frame_items.h"
#include "screen/screen_def.h"

namespace help {

inline constexpr uint8_t kHelpColour = 0x6F;    // white on brown
inline constexpr uint8_t kMarkedColour = 0x6E;  // yellow on brown
inline constexpr uint8_t kShadowColour = 0x05;  // magenta on black

// One text line: its window row and its text from window column 2 (just
// inside the frame), leading blanks kept, marked words between "[" and "]".
struct HelpLine {
  uint8_t row = 0;
  std::string_view text;
};

// One help window.
struct HelpDef {
  // screen::kClearedWindow, or screen::kPopUpWindow: drawn over the caller,
  // its frame area painted white on brown.
  uint16_t flags = screen::kClearedWindow;
  uint8_t row = 1;  // top-left corner and size, shadow included
  uint8_t column = 1;
  uint8_t rows = 0;
  uint8_t columns = 0;
  std::string_view title;  // centred on row 2, marked
  std::span<const HelpLine> lines;
  uint8_t single_divider = 0;  // the row of a single-line divider, 0 for none
};

inline constexpr size_t kMaxHelpItems = 160;

// The items of a help window, in drawing order.
constexpr screen::ItemList<kMaxHelpItems> help_item_list(const HelpDef& h) {
  using namespace screen::def;
  screen::ItemList<kMaxHelpItems> l;
  const screen::Box box{1, 1, h.rows - 1, h.columns - 2};  // the frame; the shadow lies outside it
  if (h.flags == screen::kPopUpWindow)
    l.add(colour_area(box.row, box.column, box.rows, box.columns, kHelpColour));
  shadow(l, box, screen::kWideShadow, kShadowColour);
  frame<screen::kDoubleFrame>(l, box, kHelpColour);
  divider<screen::kDoubleDivider>(l, box, 3, kHelpColour);
  if (h.single_divider) divider<screen::kSingleDivider>(l, box, h.single_divider, kHelpColour);
  const int inside = box.columns - 2;
  l.add(text(2, 2 + (inside - static_cast<int>(h.title.size()) + 1) / 2, h.title, kMarkedColour));
  for (const HelpLine& line : h.lines) marked_text(l, line.row, 2, line.text, kHelpColour, kMarkedColour);
  const int field_row = box.bottom() - 1;
  const int field_column = box.right() - 1;
  l.add(stop_field(field_row, field_column));
  l.add(pause_field(field_row, field_column, " ", 0, screen::kColourBeneath));
  l.add(stop_field(field_row, field_column));
  return l;
}

constexpr screen::ScreenDef help_screen(const HelpDef& h, std::span<const screen::Item> items) {
  return {.flags = h.flags,
          .colour = kHelpColour,
          .rows = h.rows,
          .columns = h.columns,
          .row = h.row,
          .column = h.column,
          .border = 0xFF,
          .items = items};
}

// The items and the screen of a help window, constant data.
template <const HelpDef& H>
inline constexpr auto kHelpItems = screen::exact_items<[] { return help_item_list(H); }>();
template <const HelpDef& H>
inline constexpr screen::ScreenDef kHelpScreen = help_screen(H, kHelpItems<H>);

// Opens the help window over the current screen and runs it until Esc,
// Enter, Ctrl-Enter or Ctrl-Esc; Up is ignored, any other key beeps. When it
// returns, the window's cells are restored. Shared variables (ACTION, the
// record buffers) are left as they were.
void run_help_window(const screen::ScreenDef& def);

}  // namespace help
