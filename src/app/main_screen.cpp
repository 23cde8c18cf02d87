// The main menu's screen: a full-screen window in two halves. The left half
// is shaded and holds the title box and the menu box, the right half is a
// solid fill holding an empty box and the help reminder; every box casts a
// shadow. Colour areas paint the boxes and shadows first; the texts drawn
// over them take the colour beneath their first cell.

#include <iterator>
#include <string_view>

#include "app/menu_rows.h"
#include "app/menu_screens.h"

namespace app {
namespace {

using namespace std::string_view_literals;
using namespace screen::def;
using screen::kColourBeneath;
using screen::kReverseHighlight;
using screen::kRunLength;

constexpr int kCoded = kRunLength | kColourBeneath;

// Colours.
constexpr int kFrame = 0x0E;      // yellow on black: outer frame and centre divider
constexpr int kRightHalf = 0x09;  // light blue on black
constexpr int kTitleBox = 0x30;   // black on cyan
constexpr int kMenuBox = 0x1F;    // white on blue
constexpr int kShadow = 0x08;     // dark gray on black
constexpr int kUpperBox = 0x4F;   // white on red
constexpr int kUpperShadow = 0x3A;
constexpr int kHelpBox = 0x6F;  // white on brown

constexpr screen::Item kDrawing[] = {
    // Repeat groups: 1 the 23 inner rows; 2 the five inner rows of a box;
    // 3 to 6 the rows of the shadows' right edges.
    repeat_group(23, 1, 1, 0),
    repeat_group(5, 1, 1, 0),
    repeat_group(7, 1, 1, 0),
    repeat_group(13, 1, 1, 0),
    repeat_group(14, 1, 1, 0),
    repeat_group(6, 1, 1, 0),

    colour_area(2, 42, 23, 38, kRightHalf),
    colour_area(3, 5, 7, 31, kTitleBox),
    colour_area(4, 36, 7, 2, kShadow),
    colour_area(10, 6, 1, 30, kShadow),
    colour_area(9, 10, 15, 19, kMenuBox),
    colour_area(10, 29, 15, 2, kShadow),
    colour_area(24, 13, 1, 16, kShadow),
    colour_area(3, 45, 7, 32, kUpperBox),
    colour_area(4, 77, 7, 2, kUpperShadow),
    colour_area(10, 46, 1, 31, kUpperShadow),
    colour_area(14, 46, 7, 29, kHelpBox),

    // Outer frame and centre divider.
    text(1, 1, "\xC9\xFF\xCD\x27\xCB\xFF\xCD\x26\xBB"sv, kFrame, kRunLength),
    text(2, 1, "\xBA", kFrame).in_group(1),
    text(2, 41, "\xBA", kFrame).in_group(1),
    text(2, 80, "\xBA", kFrame).in_group(1),
    text(25, 1, "\xC8\xFF\xCD\x27\xCA\xFF\xCD\x26\xBC"sv, kFrame, kRunLength),

    // The two halves' fills.
    text(2, 2, "\xFF\xB1\x27"sv, 0, kCoded).in_group(1),
    text(2, 42, "\xFF\xDB\x26"sv, 0, kCoded).in_group(1),

    // Title box and its shadow.
    text(3, 5, "\xC9\xFF\xCD\x1D\xBB"sv, 0, kCoded),
    text(4, 5, "\xBA\xFF\x20\x1D\xBA"sv, 0, kCoded).in_group(2),
    text(9, 5, "\xC8\xFF\xCD\x1D\xBC"sv, 0, kCoded),
    text(5, 10, "KORVANDELL  INVENTORY", 0, kColourBeneath),
    text(7, 12, "MANAGEMENT SYSTEM", 0, kColourBeneath),
    text(4, 36, "\xB0\xB0", 0, kColourBeneath).in_group(3),
    text(10, 6, "\xFF\xB0\x1E"sv, 0, kCoded),

    // Menu box and its shadow.
    text(9, 10, "\xDA\xFF\xC4\x11\xBF"sv, 0, kCoded),
    text(10, 10, "\xB3\xFF\x20\x11\xB3"sv, 0, kCoded).in_group(4),
    text(23, 10, "\xC0\xFF\xC4\x11\xD9"sv, 0, kCoded),
    text(10, 29, "\xB0\xB0", 0, kColourBeneath).in_group(5),
    text(24, 13, "\xFF\xB0\x12"sv, 0, kCoded),

    // Upper right box, left empty, and its shadow.
    text(3, 45, "\xC9\xFF\xCD\x1E\xBB"sv, 0, kCoded),
    text(4, 45, "\xBA\xFF\x20\x1E\xBA"sv, 0, kCoded).in_group(2),
    text(9, 45, "\xC8\xFF\xCD\x1E\xBC"sv, 0, kCoded),
    text(4, 77, "\xB0\xB0", 0, kColourBeneath).in_group(6),
    text(10, 46, "\xFF\xB0\x21"sv, 0, kCoded),

    // Lower right box with the help reminder, and its shadow.
    text(14, 46, "\xDA\xFF\xC4\x1B\xBF"sv, 0, kCoded),
    text(15, 46, "\xB3\xFF\x20\x1B\xB3"sv, 0, kCoded).in_group(2),
    text(20, 46, "\xC0\xFF\xC4\x1B\xD9"sv, 0, kCoded),
    text(16, 51, "PRESS <F1> FOR HELP", 0, kColourBeneath),
    text(18, 50, "THROUGHOUT THE SYSTEM", 0, kColourBeneath),
    text(15, 75, "\xB1\xB1", 0, kColourBeneath).in_group(6),
    text(21, 47, "\xFF\xB1\x1E"sv, 0, kCoded),
};

// The items are in the menu box's colour, the bar that colour reversed.
constexpr screen::Item item(const MenuRow& r) {
  return menu_item(r.row, r.column, r.label, kMenuBox, 0, kReverseHighlight);
}

// The drawing, then the two fields and the items.
constexpr auto kItems = screen::exact_items<[] {
  screen::ItemList<std::size(kDrawing) + 2 + std::size(kMainRows)> l;
  for (const screen::Item& it : kDrawing) l.add(it);
  add_menu(l, {18, 71}, kMainRows, item);
  return l;
}>();

}  // namespace

const screen::ScreenDef kMainScreen{.flags = screen::kClearedWindow,
                                    .colour = 0x0C,
                                    .rows = 25,
                                    .columns = 80,
                                    .row = 1,
                                    .column = 1,
                                    .items = kItems};

}  // namespace app
