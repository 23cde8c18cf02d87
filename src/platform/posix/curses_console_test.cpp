#include "platform/posix/curses_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace platform {
namespace {

// The bytes a console sends as a terminal of type `term` while `use` works
// on it, up to and including its restore.
std::string bytes_sent(const char* term, const std::function<void(CursesConsole&)>& use) {
  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  if (!out) return "";
  {
    ConsoleOptions options;
    options.output = out;
    options.term = term;
    options.rows = kScreenRows;
    options.columns = kScreenColumns;
    CursesConsole console(options);
    CellGrid cells;
    cells.fill(Cell{'x', 0x1F});
    console.show(cells);
    use(console);
    console.restore();
  }
  std::string bytes;
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(out);
  return bytes;
}

// Where the terminal description has DECSCUSR (Ss), insert mode's block
// and overwrite mode's underline are set with it, each once, and the
// terminal's default cursor comes back on exit. Elsewhere (the Linux
// console) none is sent.
TEST(CursesConsole, CursorShapeWithDecscusrAndTheDefaultBackOnExit) {
  for (const char* term : {"xterm-256color", "tmux-256color", "xterm"}) {
    SCOPED_TRACE(term);
    std::string shapes;
    const std::string bytes = bytes_sent(term, [&](CursesConsole& c) {
      c.set_cursor(3, 4, CursorShape::kBlock);
      c.set_cursor(3, 5, CursorShape::kBlock);
      c.set_cursor(3, 6, CursorShape::kUnderline);
      c.hide_cursor();
      c.set_cursor(3, 6, CursorShape::kUnderline);
    });
    for (size_t at = bytes.find(" q"); at != std::string::npos; at = bytes.find(" q", at + 1))
      shapes += bytes.substr(at - 3, 5);
    EXPECT_EQ(shapes, "\x1b[1 q\x1b[3 q\x1b[0 q");
  }
  const std::string linux_bytes =
      bytes_sent("linux", [](CursesConsole& c) { c.set_cursor(3, 4, CursorShape::kBlock); });
  EXPECT_EQ(linux_bytes.find(" q"), std::string::npos);
}

// modifyOtherKeys: its level is asked for before it is set, and without an
// answer the exit puts back the terminal's configured level (CSI > 4 m),
// not level 0 over an operator's own setting. The Linux console is asked
// nothing.
TEST(CursesConsole, ModifyOtherKeysAskedFirstAndNotForcedOffOnExit) {
  const std::string bytes = bytes_sent("xterm-256color", [](CursesConsole&) {});
  const size_t query = bytes.find("\x1b[?4m");
  const size_t set = bytes.find("\x1b[>4;2m");
  ASSERT_NE(query, std::string::npos);
  ASSERT_NE(set, std::string::npos);
  EXPECT_LT(query, set);
  EXPECT_NE(bytes.find("\x1b[>4m", set), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[>4;0m"), std::string::npos);

  const std::string linux_bytes = bytes_sent("linux", [](CursesConsole&) {});
  EXPECT_EQ(linux_bytes.find("\x1b[?4m"), std::string::npos);
  EXPECT_EQ(linux_bytes.find("\x1b[>4"), std::string::npos);
}

// A terminal that cannot place the cursor cannot show the screen: the
// console refuses it instead of writing escape sequences at it.
TEST(CursesConsole, RefusesATerminalWithoutCursorAddressing) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ConsoleOptions options;
  options.output = out;
  options.term = "dumb";
  options.rows = kScreenRows;
  options.columns = kScreenColumns;
  EXPECT_THROW(CursesConsole console(options), std::runtime_error);
  EXPECT_EQ(std::ftell(out), 0);
  std::fclose(out);
}

}  // namespace
}  // namespace platform
