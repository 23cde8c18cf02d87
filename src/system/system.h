#pragma once
// Runtime messages outside the normal screens: the "Program Stop" window,
// the break check, and the ways the program ends from inside a procedure.
// (The "Program Halt" window is shown through storage::halt()'s handler;
// the critical-error prompt through platform's critical-error handler.)

#include <string_view>

namespace sys {

// Thrown to end the program from inside any procedure; main() turns it into
// the exit code after every screen and file has been taken down.
struct ProgramExit {
  int code;
};

// The "Program Stop" window. Returns when the operator continues (Enter,
// Ctrl-Enter); throws ProgramExit{0} when the operator quits (Esc, Ctrl-Esc,
// Ctrl-Q). An empty message shows "NO REASON GIVEN"; a procedure's message
// is shown in single quotes.
void stop(std::string_view message);

// The break check: when Ctrl-Break was pressed since the last check, clears
// the flag and shows stop("Ctrl-Break") (without quotes).
void check_break();

}  // namespace sys
