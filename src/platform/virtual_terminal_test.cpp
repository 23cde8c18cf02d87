/*
 * Checks the scripted keyboard's wait hook, its end-of-script throw and its break entries, and the
 * screen dump's text and colour-run format.
 */
#include "platform/virtual_terminal.h"

#include <gtest/gtest.h>

#include "platform/screen_dump.h"
#include "platform/services.h"
#include "platform/signals.h"

namespace platform {
namespace {

TEST(ScriptedKeyboard, RunsTheHookAndEndsTheRunWhenKeysRunOut) {
  ScriptedKeyboard keyboard{'a', 257};
  int waits = 0;
  keyboard.on_wait([&] { ++waits; });
  EXPECT_EQ(keyboard.read_key(), 'a');
  EXPECT_EQ(keyboard.read_key(), 257);
  EXPECT_THROW(keyboard.read_key(), KeyScriptEnd);
  // The hook ran for both keys and also for the read that found the script empty.
  EXPECT_EQ(waits, 3);
}

TEST(ScriptedKeyboard, BreakEntryRaisesTheBreakFlag) {
  ScriptedKeyboard keyboard{'x', ScriptedKeyboard::kBreak, 'y'};
  BreakFlag flag;
  Services s{.keyboard = &keyboard, .signals = &flag};
  ServicesScope scope(s);
  // The break entry still sits behind 'x', so nothing is raised yet.
  EXPECT_FALSE(poll_break(services()));
  EXPECT_EQ(keyboard.read_key(), 'x');
  EXPECT_TRUE(poll_break(services()));   // the poll reached the break
  EXPECT_FALSE(poll_break(services()));  // consumed once
  EXPECT_EQ(keyboard.read_key(), 'y');
}

TEST(ScreenDump, TextAndAttributeRuns) {
  CellGrid cells;
  cells.fill(Cell{' ', 0x07});
  cells[cell_index(0, 0)] = {0xC9, 0x1F};
  cells[cell_index(0, 1)] = {0xCD, 0x1F};
  cells[cell_index(0, 79)] = {0x19, 0x8E};
  std::string first = dump_screen(cells).substr(0, dump_screen(cells).find('\n'));
  // Row 1 prints as its text, then after " | " as attribute:count runs: 2 + 77 + 1 = 80 cells.
  EXPECT_EQ(first, "╔═" + std::string(77, ' ') + "↓ | 1F:2 07:77 8E:1");
  EXPECT_EQ(dump_text(cells).size(), dump_row(cells, 0).size() + 1 + 24 * 81);
}

}  // namespace
}  // namespace platform
