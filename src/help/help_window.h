#pragma once
// What the nineteen help windows share: their colours, the row helpers their
// definitions are written with, and the one behaviour that runs them.
//
// A help window is a double-line frame with the title on row 2 and a divider
// on row 3, the text lines from row 4 on, a drop shadow on the last row and
// the last two columns, and three fields in the frame's last inner cell: a
// stop field, a pause field with a one-blank prompt, and a stop field. Every
// text takes the colour painted under its first cell: white on brown, or
// yellow on brown where a colour area marks the title, a key name or a word
// in capitals. A definition lists each text line whole and then, for each
// marked word of the line, its colour area and the word written again on it:
//
//   line(5, "  on your selection and press <ENTER>. Options"),
//   yellow(5, 32, 7),
//   word(5, 32, "<ENTER>"),

#include <span>
#include <string_view>

#include "screen/screen_def.h"

namespace help {

inline constexpr uint8_t kHelpColour = 0x6F;    // white on brown
inline constexpr uint8_t kMarkedColour = 0x6E;  // yellow on brown
inline constexpr uint8_t kShadowColour = 0x05;  // magenta on black

// Opens the help window over the current screen and runs it until Esc,
// Enter, Ctrl-Enter or Ctrl-Esc; Up is ignored, any other key beeps. When it
// returns, the window's cells are restored. Shared variables (ACTION, the
// record buffers) are left as they were.
void run_help_window(const screen::ScreenDef& def);

namespace rows {

using screen::Item;

// A help window: its kind (screen::kClearedWindow or screen::kPopUpWindow),
// top-left corner and size including the shadow.
constexpr screen::ScreenDef help_window(uint16_t flags, int row, int column, int rows, int columns,
                                        std::span<const Item> items) {
  return {.flags = flags,
          .colour = kHelpColour,
          .rows = static_cast<uint8_t>(rows),
          .columns = static_cast<uint8_t>(columns),
          .row = static_cast<uint8_t>(row),
          .column = static_cast<uint8_t>(column),
          .border = 0xFF,
          .items = items};
}

// The frame area of a transparent window, blanked white on brown.
constexpr Item paper(int rows, int columns) {
  return screen::def::colour_area(1, 1, rows, columns, kHelpColour);
}

// A run-length coded frame row from column 1; its NUL cells are left alone.
constexpr Item frame(int row, std::string_view coded) {
  return screen::def::text(row, 1, coded, 0,
                           screen::kColourBeneath | screen::kRunLength | screen::kTransparentNul);
}

// The repeat group (group 1) of the frame's side rows, one row apart.
constexpr Item side_rows(int count) { return screen::def::repeat_group(count, 1, 1, 0); }

// Part of the drop shadow: the characters beneath stay, shown magenta on black.
constexpr Item shadow(int row, int column, int rows, int columns) {
  return screen::def::colour_area(row, column, rows, columns, kShadowColour, screen::kKeepCharacters);
}

// A text line inside the frame, from column 2 with its leading blanks.
constexpr Item line(int row, std::string_view text) {
  return screen::def::text(row, 2, text, 0, screen::kColourBeneath);
}

// A yellow colour area of one row, and a text written on it.
constexpr Item yellow(int row, int column, int length) {
  return screen::def::colour_area(row, column, 1, length, kMarkedColour);
}
constexpr Item word(int row, int column, std::string_view text) {
  return screen::def::text(row, column, text, 0, screen::kColourBeneath);
}

// The pause field with its invisible one-blank prompt.
constexpr Item blank_pause(int row, int column) {
  return screen::def::pause_field(row, column, " ", 0, screen::kColourBeneath);
}

}  // namespace rows
}  // namespace help
