/*
 * Tests the "Program Halt" path from start to end. storage::halt ends in a ProgramHalt thrown
 * after the halt handler has drawn the window, waited for keys and appended to the diagnostic
 * file. The fixture mixes in SystemWorld, and the tests use its scripted keyboard, clock,
 * in-memory files and recorded waits. A recorded wait is a snapshot of the cell grid taken each
 * time a key is awaited. halt_lines is also called on its own to check the four line formats
 * without drawing anything.
 */
#include "sys/halt_window.h"

#include <gtest/gtest.h>

#include "platform/last_os_error.h"
#include "storage/halt.h"
#include "sys/system.h"
#include "sys/system_test_world.h"

namespace sys {
namespace {

using namespace testing_world;

class HaltWindowTest : public ::testing::Test, public SystemWorld {
 protected:
  // Halts and returns what ProgramHalt carried.
  storage::ProgramHalt halt(const std::string& text, storage::ErrorCode code) {
    // storage::halt must not return normally, so its ProgramHalt is caught and handed back whole
    // for the test to check code, text and where.
    try {
      storage::halt(text, code);
    } catch (const storage::ProgramHalt& h) {
      return h;
    }
    // Reaching this point means the halt fell through; that is recorded as a failure, and an empty
    // ProgramHalt lets the test carry on.
    ADD_FAILURE() << "halt returned";
    return {};
  }
};

// The frame spans rows 8-19 and columns 10-72; the shadow is column 73 of
// rows 9-20 and row 20 from column 11 on.
std::string framed(std::string_view inner) { return bg(9) + "║" + std::string(inner) + "║" + bg(8); }
// A row of the text area (columns 12-70) inside the frame.
std::string area(std::string_view text) {
  // The two margin blanks plus text and padding make the 61 inner columns (11-71), so the text
  // gets 59 columns; for example, 17 characters get 42 blanks.
  return framed(" " + std::string(text) + blanks(59 - static_cast<int>(text.size())) + " ");
}
// 18 + 25 + 18 = 61, which centres the prompt in the inner width.
const std::string kPromptRow = framed(blanks(18) + "Press any key to continue" + blanks(18));

TEST_F(HaltWindowTest, WindowCellByCellThenProgramHaltAfterTheKey) {
  // From here on, every key wait stores a copy of the grid in `waits`.
  record_waits();
  // One key is enough because only the final prompt waits when the lines fit.
  keyboard.add({'x'});
  const storage::ProgramHalt h = halt("/mem/INVENTRY.DAT", storage::kInvalidDataFile);
  EXPECT_EQ(h.code, 36);
  EXPECT_EQ(h.text, "/mem/INVENTRY.DAT");
  // The single scripted key was read by that final wait.
  EXPECT_EQ(keyboard.keys_left(), 0u);

  // Four rows only: the one wait is the final one, with the prompt.
  ASSERT_EQ(waits.size(), 1u);
  const platform::CellGrid& w = waits[0];
  // Row 7 lies above the frame and is left as plain background.
  EXPECT_EQ(text(w, 7), bg(80));
  EXPECT_EQ(text(w, 8), bg(9) + "╔" + rep("═", 61) + "╗" + bg(8));
  EXPECT_EQ(text(w, 9), framed(blanks(25) + "Program Halt" + blanks(24)));
  // The text area is rows 10-17; four lines settle at its bottom (rows 14-17) and leave rows 10-13
  // blank.
  for (int row = 10; row <= 13; ++row) EXPECT_EQ(text(w, row), area("")) << row;
  EXPECT_EQ(text(w, 14), area("INVENTORY 1.0  3/07/24  2:30 PM"));
  EXPECT_EQ(text(w, 15), area("/mem/INVENTRY.DAT"));
  EXPECT_EQ(text(w, 16), area("ERROR CODE:36 INVALID DATA FILE"));
  // A last OS error of 0 shows the number and an empty text after the space.
  EXPECT_EQ(text(w, 17), area("DOS ERROR :0 "));
  EXPECT_EQ(text(w, 18), kPromptRow);
  EXPECT_EQ(text(w, 19), bg(9) + "╚" + rep("═", 61) + "╝" + bg(8));
  EXPECT_EQ(text(w, 20), bg(80));
  // Colours are runs written as attribute:count. Row 8 has 9 background cells, the 63 framed
  // columns in the window colour, then 8 background cells; the first row has no shadow.
  EXPECT_EQ(colours(w, 7), "1E:80");
  EXPECT_EQ(colours(w, 8), "1E:9 4F:63 1E:8");
  // Rows 9-19 add one shadow cell at column 73.
  for (int row = 9; row <= 19; ++row) EXPECT_EQ(colours(w, row), "1E:9 4F:63 08:1 1E:7") << row;
  // The bottom shadow starts at column 11 and covers 63 cells, through column 73.
  EXPECT_EQ(colours(w, 20), "1E:10 08:63 1E:7");
  // The halt leaves the cursor hidden.
  EXPECT_FALSE(terminal.cursor_visible());
}

TEST_F(HaltWindowTest, LinesAndTheirRules) {
  // The date stays fixed on 2024-03-07 and only the time changes.
  auto at = [](int hour, int minute) {
    return platform::DateTime{.year = 2024, .month = 3, .day = 7, .hour = hour, .minute = minute};
  };
  struct TimeCase {
    int hour, minute;
    const char* line1;
  };
  // Hour 0 reads as 0 AM, 12 as 12 PM and 13 as 1 PM. The hour is padded with a blank to two
  // places and the minute with a zero, as in " 0:05".
  for (const TimeCase& c : {TimeCase{0, 5, "INVENTORY 1.0  3/07/24  0:05 AM"},
                            TimeCase{11, 59, "INVENTORY 1.0  3/07/24 11:59 AM"},
                            TimeCase{12, 0, "INVENTORY 1.0  3/07/24 12:00 PM"},
                            TimeCase{13, 5, "INVENTORY 1.0  3/07/24  1:05 PM"},
                            TimeCase{23, 59, "INVENTORY 1.0  3/07/24 11:59 PM"}}) {
    EXPECT_EQ(halt_lines(storage::kInvalidDataFile, "", at(c.hour, c.minute), platform::kOk, "")[0], c.line1);
  }
  // Only the year's last two digits appear; the month is blank-padded (" 1") and the day
  // zero-padded ("02").
  EXPECT_EQ(
      halt_lines(storage::kInvalidDataFile, "", {.year = 1999, .month = 12, .day = 31}, platform::kOk, "")[0],
      "INVENTORY 1.0 12/31/99  0:00 AM");
  EXPECT_EQ(
      halt_lines(storage::kInvalidDataFile, "", {.year = 2000, .month = 1, .day = 2}, platform::kOk, "")[0],
      "INVENTORY 1.0  1/02/00  0:00 AM");

  struct CodeCase {
    int code, last_os_error;
    const char* line3;
    const char* line4;
  };
  const CodeCase cases[] = {
      {2, 2, "ERROR CODE:2 FILE NOT FOUND", "DOS ERROR :0 "},  // the code is the OS error itself
      {46, 0, "ERROR CODE:46 KEY FILE MUST BE REBUILT", "DOS ERROR :0 "},
      {36, 5, "ERROR CODE:36 INVALID DATA FILE", "DOS ERROR :5 ACCESS DENIED"},
      {36, 18, "ERROR CODE:36 INVALID DATA FILE", "DOS ERROR :18 NO MORE FILES"},
      {36, 19, "ERROR CODE:36 INVALID DATA FILE", "DOS ERROR :19 UNKNOWN DOS ERROR"},
      {39, 39, "ERROR CODE:39 DISK FULL", "DOS ERROR :0 "},  // a refused write on a full disk: the OS meaning
      {64, 32, "ERROR CODE:64 SHARING VIOLATION", "DOS ERROR :32 SHARING VIOLATION"},
      {32, 32, "ERROR CODE:32 SHARING VIOLATION", "DOS ERROR :32 SHARING VIOLATION"},
      {31, 31, "ERROR CODE:31 GENERAL FAILURE", "DOS ERROR :0 "},
      {40, 40, "ERROR CODE:40 UNKNOWN DOS ERROR", "DOS ERROR :0 "},  // an OS number without a text of ours
      {58, 0, "ERROR CODE:58 NO OPEN SCREEN", "DOS ERROR :0 "},
      {68, 0, "ERROR CODE:68 ** INTERNAL ERROR **", "DOS ERROR :0 "},
      {1000, 0, "ERROR CODE:1000 ** INTERNAL ERROR **", "DOS ERROR :0 "},
      {999, 0, "ERROR CODE:999 OPERAND OF THE WRONG KIND", "DOS ERROR :0 "},
  };
  for (const CodeCase& c : cases) {
    // The last argument is the text that code 999 must show.
    const HaltLines lines = halt_lines(storage::ErrorCode(c.code), "ERROR IN NEXT", at(9, 0),
                                       platform::OsError(c.last_os_error), "OPERAND OF THE WRONG KIND");
    EXPECT_EQ(lines[1], "ERROR IN NEXT");
    EXPECT_EQ(lines[2], c.line3) << c.code;
    EXPECT_EQ(lines[3], c.line4) << c.code << " " << c.last_os_error;
  }
}

// The location is 6 × 59 + 4 = 358 characters. At 59 per row it wraps into six full rows plus
// "TAIL".
TEST_F(HaltWindowTest, LongLinesScrollAndPauseAfterEveryEightRows) {
  // Line 2 fills six rows and part of a seventh: ten rows in all.
  std::string location;
  for (char c = 'A'; c <= 'F'; ++c) location += std::string(59, c);
  location += "TAIL";
  platform::set_last_os_error(5);
  record_waits();
  // Two keys are needed: one for the pause after the first eight rows and one for the final
  // prompt.
  keyboard.add({'x', 'y'});
  halt(location, storage::kInvalidDataFile);

  ASSERT_EQ(waits.size(), 2u);
  const platform::CellGrid& first = waits[0];  // after eight rows
  EXPECT_EQ(text(first, 10), area("INVENTORY 1.0  3/07/24  2:30 PM"));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(text(first, 11 + i), area(std::string(59, static_cast<char>('A' + i))));
  EXPECT_EQ(text(first, 17), area("TAIL"));
  EXPECT_EQ(text(first, 18), kPromptRow);

  const platform::CellGrid& last = waits[1];  // the last two lines scrolled in
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(text(last, 10 + i), area(std::string(59, static_cast<char>('B' + i))));
  EXPECT_EQ(text(last, 15), area("TAIL"));
  EXPECT_EQ(text(last, 16), area("ERROR CODE:36 INVALID DATA FILE"));
  EXPECT_EQ(text(last, 17), area("DOS ERROR :5 ACCESS DENIED"));
  EXPECT_EQ(text(last, 18), kPromptRow);
}

TEST_F(HaltWindowTest, DiagnosticFileIsAppendedEvenWithoutAKey) {
  set_machine_description("x86_64; Linux 6.1");
  // Creating the entry makes the file exist, and existing files are listed as open unless a source
  // is set.
  files.bytes("/mem/INVENTRY.DAT");  // present: listed as open by default
  files.bytes("/mem/INVENTRY.K02");
  const std::string old = "EARLIER ENTRY\n";
  // The earlier contents must survive, since each halt appends.
  files.bytes("/mem/INVENTRY.ERR").assign(old.begin(), old.end());
  // 00:05 is written as " 0:05 AM".
  clock.set({.year = 2024, .month = 11, .day = 30, .hour = 0, .minute = 5});

  // No key is scripted: the halt still ends with ProgramHalt.
  const storage::ProgramHalt first = halt("ERROR IN OPEN", storage::kInvalidRecordDeclaration);
  EXPECT_EQ(first.code, 47);
  // For the second halt, the open-files list comes from this source instead.
  set_open_files_source([] { return std::vector<std::string>{"/data/VENDORS.DAT", "/data/VENDORS.K01"}; });
  // The sharing-violation halt (code 64) is paired with OS error 32.
  platform::set_last_os_error(32);
  const storage::ProgramHalt second = halt("/data/VENDORS.DAT :32", storage::kSharingViolation);
  // Both came through the fixture's halt(), whose line each entry names.
  const std::string at = "At: " + storage::where_text(first.where) + "\n";
  EXPECT_EQ(storage::where_text(second.where), storage::where_text(first.where));
  EXPECT_TRUE(at.starts_with("At: src/sys/halt_window_test.cpp:")) << at;

  const std::vector<uint8_t>& bytes = files.bytes("/mem/INVENTRY.ERR");
  // Each entry holds the four lines, then At:, Machine: and Open files: with names indented by two
  // blanks, then a blank line.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "EARLIER ENTRY\n"
            "INVENTORY 1.0 11/30/24  0:05 AM\n"
            "ERROR IN OPEN\n"
            "ERROR CODE:47 INVALID RECORD DECLARATION\n"
            "DOS ERROR :0 \n" +
                at +
                "Machine: x86_64; Linux 6.1\n"
                "Open files:\n"
                "  /mem/INVENTRY.DAT\n"
                "  /mem/INVENTRY.K02\n"
                "\n"
                "INVENTORY 1.0 11/30/24  0:05 AM\n"
                "/data/VENDORS.DAT :32\n"
                "ERROR CODE:64 SHARING VIOLATION\n"
                "DOS ERROR :32 SHARING VIOLATION\n" +
                at +
                "Machine: x86_64; Linux 6.1\n"
                "Open files:\n"
                "  /data/VENDORS.DAT\n"
                "  /data/VENDORS.K01\n"
                "\n");
}

}  // namespace
}  // namespace sys
