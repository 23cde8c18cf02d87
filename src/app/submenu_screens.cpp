// The five submenus: pop-up windows with a double frame, a title on row 3,
// a divider on row 5 and the items below. The frame area is painted yellow
// on black; a two-column shadow on the right and a one-row shadow below
// keep the characters beneath and show them red on black. The items take
// the frame area's colour; the bar is black on green.

#include <array>
#include <string_view>

#include "app/menu_rows.h"
#include "app/menu_screens.h"

namespace app {
namespace {

using namespace std::string_view_literals;
using namespace screen::def;
using screen::kColourBeneath;
using screen::kKeepCharacters;
using screen::kRunLength;

constexpr int kCoded = kRunLength | kColourBeneath;
constexpr int kFrameArea = 0x0E;
constexpr int kShadow = 0x04;
constexpr int kBar = 0x20;

constexpr screen::Item item(const MenuRow& r) {
  return menu_item(r.row, r.column, r.label, 0, kBar, kColourBeneath);
}

// The frame of a window of `rows` x `columns`: the frame area in rows
// 1..rows-1 and columns 1..columns-2, the shadow in the last row and the
// last two columns. The three frame rows are given coded with their widths;
// repeat group 1 runs the sides down the frame's inner rows.
constexpr std::array<screen::Item, 9> frame(int rows, int columns, std::string_view top,
                                            std::string_view divider, std::string_view bottom) {
  return {
      repeat_group(rows - 3, 1, 1, 0),
      colour_area(1, 1, rows - 1, columns - 2, kFrameArea),
      colour_area(2, columns - 1, rows - 1, 2, kShadow, kKeepCharacters),
      colour_area(rows, 3, 1, columns - 4, kShadow, kKeepCharacters),
      text(1, 1, top, 0, kCoded),
      text(2, 1, "\xBA", 0, kColourBeneath).in_group(1),
      text(2, columns - 2, "\xBA", 0, kColourBeneath).in_group(1),
      text(5, 1, divider, 0, kCoded),
      text(rows - 1, 1, bottom, 0, kCoded),
  };
}

template <size_t N, size_t M>
constexpr std::array<screen::Item, N + M> join(const std::array<screen::Item, N>& a,
                                               const std::array<screen::Item, M>& b) {
  std::array<screen::Item, N + M> out{};
  for (size_t i = 0; i < N; ++i) out[i] = a[i];
  for (size_t i = 0; i < M; ++i) out[N + i] = b[i];
  return out;
}

constexpr auto kInventoryItems = with_rows(
    join(frame(18, 38, "\xC9\xFF\xCD\x22\xBB"sv, "\xCC\xFF\xCD\x22\xB9"sv, "\xC8\xFF\xCD\x22\xBC"sv),
         std::array{
             text(3, 11, "INVENTORY MENU", 0, kColourBeneath),
             stop_field(15, 16),
             menu_field(15, 16, std::size(kInventoryRows)),
         }),
    kInventoryRows, item);

constexpr auto kLocationsItems = with_rows(
    join(frame(12, 32, "\xC9\xFF\xCD\x1C\xBB"sv, "\xCC\xFF\xCD\x1C\xB9"sv, "\xC8\xFF\xCD\x1C\xBC"sv),
         std::array{
             text(3, 9, "LOCATIONS MENU", 0, kColourBeneath),
             stop_field(9, 13),
             menu_field(9, 13, std::size(kLocationsRows)),
         }),
    kLocationsRows, item);

constexpr auto kCategoryItems = with_rows(
    join(frame(12, 34, "\xC9\xFF\xCD\x1E\xBB"sv, "\xCC\xFF\xCD\x1E\xB9"sv, "\xC8\xFF\xCD\x1E\xBC"sv),
         std::array{
             text(3, 10, "CATEGORY MENU", 0, kColourBeneath),
             stop_field(9, 14),
             menu_field(9, 14, std::size(kCategoryRows)),
         }),
    kCategoryRows, item);

constexpr auto kVendorsItems = with_rows(
    join(frame(14, 34, "\xC9\xFF\xCD\x1E\xBB"sv, "\xCC\xFF\xCD\x1E\xB9"sv, "\xC8\xFF\xCD\x1E\xBC"sv),
         std::array{
             text(3, 10, "VENDORS MENU", 0, kColourBeneath),
             stop_field(11, 14),
             menu_field(11, 14, std::size(kVendorsRows)),
         }),
    kVendorsRows, item);

constexpr auto kReportsItems = with_rows(
    join(frame(16, 39, "\xC9\xFF\xCD\x23\xBB"sv, "\xCC\xFF\xCD\x23\xB9"sv, "\xC8\xFF\xCD\x23\xBC"sv),
         std::array{
             text(3, 13, "REPORTS MENU", 0, kColourBeneath),
             stop_field(13, 17),
             menu_field(13, 17, std::size(kReportsRows)),
         }),
    kReportsRows, item);

constexpr screen::ScreenDef pop_up(int row, int column, int rows, int columns,
                                   std::span<const screen::Item> items) {
  return {.flags = screen::kPopUpWindow,
          .colour = 0x07,
          .rows = static_cast<uint8_t>(rows),
          .columns = static_cast<uint8_t>(columns),
          .row = static_cast<uint8_t>(row),
          .column = static_cast<uint8_t>(column),
          .items = items};
}

}  // namespace

const screen::ScreenDef kInventoryScreen = pop_up(6, 41, 18, 38, kInventoryItems);
const screen::ScreenDef kLocationsScreen = pop_up(11, 47, 12, 32, kLocationsItems);
const screen::ScreenDef kCategoryScreen = pop_up(11, 45, 12, 34, kCategoryItems);
const screen::ScreenDef kVendorsScreen = pop_up(9, 45, 14, 34, kVendorsItems);
// The report menu is cleared to its colour when it opens.
const screen::ScreenDef kReportsScreen{.flags = screen::kClearedWindow,
                                       .colour = 0x0E,
                                       .rows = 16,
                                       .columns = 39,
                                       .row = 8,
                                       .column = 40,
                                       .items = kReportsItems};

}  // namespace app
