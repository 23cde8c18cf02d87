/*
 * Tests the compile-time item builders. The results of marked_text and coloured_runs are reduced
 * to TextRun records and compared with expected runs. frame and divider are checked by
 * static_assert on a constexpr ItemList, so any change to their run-length coding fails the build.
 */
#include "screen/frame_items.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace screen {
namespace {

using namespace std::string_view_literals;

// One written text: where it starts, what it says, in which colour.
struct TextRun {
  int column;
  std::string text;
  int colour;
  bool operator==(const TextRun&) const = default;
};

// Also checks that every item is a text item on row 4, the row every case uses.
template <size_t N>
std::vector<TextRun> runs_of(const ItemList<N>& l) {
  std::vector<TextRun> out;
  for (const Item& it : l.span()) {
    EXPECT_EQ(it.kind, ItemKind::kTextItem);
    EXPECT_EQ(it.row, 4);
    out.push_back({it.column, std::string(it.text), it.colour});
  }
  return out;
}

// Marked words take no cells for their brackets, wherever they stand.
TEST(FrameItems, MarkedTextWritesEachCellOnceInItsColour) {
  struct Case {
    std::string_view text;
    std::vector<TextRun> runs;
  };
  // "[A][B] c" shows that the brackets take no columns, so B starts at column 3. "x[]y" shows that
  // an empty marked part adds no item.
  const Case cases[] = {
      {"plain", {{2, "plain", 1}}},
      {"[ESC]", {{2, "ESC", 9}}},
      {"press [<ENTER>].", {{2, "press ", 1}, {8, "<ENTER>", 9}, {15, ".", 1}}},
      {"[A][B] c", {{2, "A", 9}, {3, "B", 9}, {4, " c", 1}}},
      {"x[]y", {{2, "x", 1}, {3, "y", 1}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ItemList<8> l;
    def::marked_text(l, 4, 2, c.text, 1, 9);
    EXPECT_EQ(runs_of(l), c.runs);
  }
}

TEST(FrameItems, ColouredRunsJoinNeighboursOfOneColour) {
  const auto marked = [](size_t i) { return i == 1 || i == 2 || i == 4; };
  ItemList<8> l;
  // Indices 1, 2 and 4 are marked, which gives alternating runs; the neighbouring b and c join
  // into one run.
  def::coloured_runs(l, 4, 10, "abcdef", 1, 9, marked);
  EXPECT_EQ(runs_of(l),
            (std::vector<TextRun>{{10, "a", 1}, {11, "bc", 9}, {13, "d", 1}, {14, "e", 9}, {15, "f", 1}}));
  ItemList<8> same;
  def::coloured_runs(same, 4, 10, "abcdef", 1, 1, marked);
  // With both colours equal, every character matches, so the whole text becomes a single run.
  EXPECT_EQ(runs_of(same), (std::vector<TextRun>{{10, "abcdef", 1}}));
}

// The definitions that use these helpers are constant data.
constexpr ItemList<16> kBox = [] {
  ItemList<16> l;
  def::frame<kDoubleFrame>(l, Box{2, 3, 4, 5}, 0x1F);
  def::divider<kSingleDivider>(l, Box{2, 3, 4, 5}, 3, 0x1F);
  return l;
}();
// Five items: the top line, the two side rows between top and bottom, the bottom line, and the
// divider.
static_assert(kBox.count == 5);
// Each coded row is: left end, the 0xFF run marker, the fill character, the count columns - 2 = 3,
// and the right end. The side rows use NUL as fill, so their inside is left alone.
static_assert(kBox.items[0].text == "\xC9\xFF\xCD\x03\xBB"sv &&
              kBox.items[1].text == "\xBA\xFF\x00\x03\xBA"sv && kBox.items[4].row == 3 &&
              kBox.items[4].text == "\xC7\xFF\xC4\x03\xB6"sv);
static_assert(shadow_areas(Box{2, 3, 4, 5}, kOffsetShadow)[1].column == 5);

}  // namespace
}  // namespace screen
