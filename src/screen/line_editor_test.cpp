/*
 * Table-driven tests of LineEditor key handling. Each Row builds an editor over a field text with
 * an insert flag, feeds its `before` keys to place the cursor, clears the recording speaker, then
 * sends one key and checks the returned EditResult, the text, the cursor and the beeps that key
 * alone caused. A second test shows that the insert flag is held by reference, so Ins in one
 * editor changes how a later editor types. A third test checks that left_justified keeps the
 * width.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/services.h"
#include "platform/virtual_terminal.h"
#include "screen/key_codes.h"

namespace screen {
namespace {

namespace k = keys;
using R = EditResult;

// One case of the table. The cursor is a zero-based cell index: "abc  " with one Right puts it on
// 'b' (1), and overwriting 'X' there gives "aXc  " with the cursor moved on to 2.
struct Row {
  const char* name;
  const char* text;  // field text (its length is the width)
  bool insert;
  std::vector<int> before;  // keys that bring the cursor into place
  int key;
  const char* expect_text;
  int expect_cursor;
  R expect_result;
  int beeps;  // from `key` alone
};

// Tab stops fall every eight cells and clamp to the last cell. In a 20-cell field, Tab from 1
// lands on 8. In a 10-cell field, Tab goes 0 to 8, then 8 to 9 (the last cell), and a third Tab
// beeps and stays on 9.
TEST(LineEditor, EveryKeyOfTheTable) {
  const Row rows[] = {
      {"printable, overwrite", "abc  ", false, {k::kRight}, 'X', "aXc  ", 2, R::kContinue, 0},
      {"printable, insert", "abc  ", true, {k::kRight}, 'X', "aXbc ", 2, R::kContinue, 0},
      {"insert refused when the last cell is taken",
       "abcde",
       true,
       {k::kRight},
       'X',
       "abcde",
       1,
       R::kContinue,
       1},
      {"a full field beeps", "abcd ", false, {k::kEnd, 'e'}, 'f', "abcde", 5, R::kContinue, 1},
      {"keypad +", "     ", false, {}, k::kKeypadPlus, "+    ", 1, R::kContinue, 0},
      {"keypad -", "     ", false, {}, k::kKeypadMinus, "-    ", 1, R::kContinue, 0},
      {"Shift-Space", "abc  ", false, {}, k::kShiftSpace, " bc  ", 1, R::kContinue, 0},
      {"Enter", "abc  ", false, {'x'}, k::kEnter, "xbc  ", 1, R::kForward, 0},
      {"Down", "abc  ", false, {}, k::kDown, "abc  ", 0, R::kForward, 0},
      {"Esc after a change restores", "abc  ", false, {'x', 'y'}, k::kEsc, "abc  ", 0, R::kContinue, 0},
      {"Esc unchanged goes back", "abc  ", false, {k::kRight}, k::kEsc, "abc  ", 1, R::kBack, 0},
      {"Up restores and goes back", "abc  ", false, {'x'}, k::kUp, "abc  ", 1, R::kBack, 0},
      {"Left", "abc  ", false, {k::kRight, k::kRight}, k::kLeft, "abc  ", 1, R::kContinue, 0},
      {"Left at the edge", "abc  ", false, {}, k::kLeft, "abc  ", 0, R::kContinue, 1},
      {"Right", "abc  ", false, {}, k::kRight, "abc  ", 1, R::kContinue, 0},
      {"Right at the edge", "ab", false, {k::kRight}, k::kRight, "ab", 1, R::kContinue, 1},
      {"Home", "abc  ", false, {k::kRight, k::kRight}, k::kHome, "abc  ", 0, R::kContinue, 0},
      {"End", "ab c   ", false, {}, k::kEnd, "ab c   ", 4, R::kContinue, 0},
      {"Tab",
       "                    ",
       false,
       {k::kRight},
       k::kTab,
       "                    ",
       8,
       R::kContinue,
       0},
      {"Tab to the last cell", "          ", false, {k::kTab}, k::kTab, "          ", 9, R::kContinue, 0},
      {"Tab at the end", "          ", false, {k::kTab, k::kTab}, k::kTab, "          ", 9, R::kContinue, 1},
      {"Shift-Tab",
       "                    ",
       false,
       {k::kTab, k::kRight, k::kRight},
       k::kShiftTab,
       "                    ",
       8,
       R::kContinue,
       0},
      {"Shift-Tab at the start", "abc", false, {}, k::kShiftTab, "abc", 0, R::kContinue, 1},
      {"Backspace at the first cell", "abc  ", false, {}, k::kBackspace, "abc  ", 0, R::kContinue, 0},
      {"Backspace, overwrite",
       "abcd ",
       false,
       {k::kRight, k::kRight},
       k::kBackspace,
       "a cd ",
       1,
       R::kContinue,
       0},
      {"Backspace, insert",
       "abcd ",
       true,
       {k::kRight, k::kRight},
       k::kBackspace,
       "acd  ",
       1,
       R::kContinue,
       0},
      {"Del", "abcd ", false, {k::kRight}, k::kDel, "acd  ", 1, R::kContinue, 0},
      {"keypad * inserts a blank", "abcde", false, {k::kRight}, k::kKeypadStar, "a bcd", 1, R::kContinue, 0},
      {"Ctrl-Home", "abcde", false, {k::kRight}, k::kCtrlHome, "     ", 1, R::kContinue, 0},
      {"Ctrl-End", "abcde", false, {k::kRight, k::kRight}, k::kCtrlEnd, "ab   ", 2, R::kContinue, 0},
      {"Ctrl-\\ upper to lower", "AbC", false, {}, k::kCtrlBackslash, "abC", 1, R::kContinue, 0},
      {"Ctrl-\\ lower to upper", "AbC", false, {k::kRight}, k::kCtrlBackslash, "ABC", 2, R::kContinue, 0},
      {"Ctrl-\\ leaves a digit", "1b", false, {}, k::kCtrlBackslash, "1b", 1, R::kContinue, 0},
      {"Ctrl-\\ at the end",
       "ab",
       false,
       {k::kCtrlBackslash, k::kCtrlBackslash},
       k::kCtrlBackslash,
       "AB",
       2,
       R::kContinue,
       1},
      {"any other key", "abc", false, {}, k::kF1 + 4, "abc", 0, R::kContinue, 1},
      {"a character code page 437 lacks",
       "abc",
       false,
       {k::kRight},
       k::kUnknownCharacter,
       "abc",
       1,
       R::kContinue,
       1},
  };
  // SCOPED_TRACE adds the row's name to any failure, so one loop can report which of the rows
  // failed.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    platform::RecordingSpeaker speaker;
    // The scope installs the recording speaker as the beep service for this row only, so beeps are
    // not carried from one row to the next.
    platform::ServicesScope services{{.speaker = &speaker}};
    // A mutable copy is needed because the editor is given the flag itself (Ins writes through to
    // it, as the next test shows), and r is const.
    bool insert = r.insert;
    LineEditor editor(r.text, insert);
    for (int key : r.before) editor.key(key);
    // The beeps made by the `before` keys are dropped here, so the count matches Row::beeps, which
    // counts only `key`.
    speaker.clear();
    EXPECT_EQ(editor.key(r.key), r.expect_result);
    EXPECT_EQ(editor.text(), r.expect_text);
    EXPECT_EQ(editor.cursor(), r.expect_cursor);
    EXPECT_EQ(static_cast<int>(speaker.beeps().size()), r.beeps);
  }
}

// Both editors share one bool. Ins in `first` sets it to true, so `second`, built later, inserts:
// 'x' into "ab  " gives "xab ", and the last blank drops off to keep the width at 4.
TEST(LineEditor, InsToggleIsProgramWide) {
  platform::RecordingSpeaker speaker;
  platform::ServicesScope services{{.speaker = &speaker}};
  bool insert = false;
  LineEditor first("ab  ", insert);
  first.key(k::kIns);
  EXPECT_TRUE(insert);
  LineEditor second("ab  ", insert);
  second.key('x');
  EXPECT_EQ(second.text(), "xab ");
}

// Leading blanks move to the end and the width stays the same: "  ab c " (7 cells) becomes "ab c
// " (7 cells). An all-blank text comes back unchanged.
TEST(LineEditor, LeftJustify) {
  EXPECT_EQ(LineEditor::left_justified("  ab c "), "ab c   ");
  EXPECT_EQ(LineEditor::left_justified("    "), "    ");
}

}  // namespace
}  // namespace screen
