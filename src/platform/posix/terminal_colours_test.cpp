#include "platform/posix/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

// The judge of readability: contrast ratios of xterm's colours (white on
// black is the largest, 21; a colour on itself the smallest, 1), and the
// olive-yellow pair that hid the help windows' words.
TEST(TerminalColours, XtermContrastRatios) {
  EXPECT_NEAR(xterm_contrast(15, 0), 21.0, 0.01);
  EXPECT_NEAR(xterm_contrast(0, 15), 21.0, 0.01);
  EXPECT_NEAR(xterm_contrast(3, 3), 1.0, 1e-9);
  EXPECT_LT(xterm_contrast(11, 3), kMinimumContrast);  // bold yellow on yellow
}

// The 64 pairs of eight colours get 64 distinct pair numbers, light gray on
// black being the terminal's default pair 0.
TEST(TerminalColours, EightColourPairsAreDistinct) {
  std::set<int> pairs;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 8; ++fg) pairs.insert(eight_colour_pair(fg, bg));
  EXPECT_EQ(pairs.size(), 64u);
  EXPECT_EQ(*pairs.begin(), 0);
  EXPECT_EQ(*pairs.rbegin(), 63);
  EXPECT_EQ(eight_colour_pair(7, 0), 0);
}

// Shading characters are drawn without bold, in a colour that stays apart
// from the background; other characters keep bold for a bright colour.
TEST(TerminalColours, ShadesAreNeverBold) {
  struct Case {
    uint8_t attribute;
    EightColours text, shade;
  };
  const Case cases[] = {
      {0x08, {0, 0, true}, {7, 0, false}},   // dark gray on black
      {0x0C, {1, 0, true}, {1, 0, false}},   // light red on black
      {0x3A, {2, 6, true}, {0, 6, false}},   // light green on cyan: green would blend in
      {0x6E, {3, 1, true}, {3, 1, false}},   // yellow on brown, brown shown red
      {0x1F, {7, 4, true}, {7, 4, false}},   // white on blue
      {0x07, {7, 0, false}, {7, 0, false}},  // a dark colour is never bold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attribute));
    for (auto [character, want] : {std::pair{uint8_t{'A'}, c.text}, std::pair{uint8_t{0xB1}, c.shade}}) {
      const EightColours got = eight_colours(c.attribute, character);
      EXPECT_EQ(got.foreground, want.foreground) << int{character};
      EXPECT_EQ(got.background, want.background) << int{character};
      EXPECT_EQ(got.bold, want.bold) << int{character};
    }
  }
}

}  // namespace
}  // namespace platform
