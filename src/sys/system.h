#pragma once
// Runtime messages outside the normal screens: the "Program Stop" window,
// the break check, the "Program Halt" window (shown through storage::halt()'s
// handler), the critical-error prompt (platform's critical-error handler),
// and the ways the program ends from inside a procedure.
//
// How main() ends the program, after the screens are taken down and the
// terminal is restored:
//   sys::ProgramExit e        -> exit code e.code (0 from the "Program Stop" window)
//   storage::ProgramHalt      -> exit code 255 (the "Program Halt" window was shown)
//   platform::ProgramAbort    -> exit code 255 (Abort on the critical-error prompt)

#include <string>
#include <string_view>
#include <vector>

namespace sys {

// The system's name and version, on line 1 of the "Program Halt" window and
// in the "Program Stop" title; `inventory --version` shows the same version.
inline constexpr std::string_view kVersion = "1.0";
inline constexpr std::string_view kVersionText = "INVENTORY 1.0";
static_assert(kVersionText.ends_with(kVersion));

// The diagnostic file a fatal error appends to, in the data directory.
inline constexpr std::string_view kDiagnosticFileName = "INVENTRY.ERR";

// Thrown to end the program from inside any procedure; main() turns it into
// the exit code after every screen and file has been taken down.
struct ProgramExit {
  int code;
};

// The "Program Stop" window. Returns when the operator continues (Enter,
// Ctrl-Enter); throws ProgramExit{0} when the operator quits (Esc, Ctrl-Esc,
// Ctrl-Q). The screen beneath is restored either way. A blank message shows
// "NO REASON GIVEN"; a procedure's message is shown in single quotes.
void stop(std::string_view message);

// The break check: when Ctrl-Break was pressed since the last check, clears
// the flag and shows the "Program Stop" window with "Ctrl-Break" (without
// quotes).
void check_break();

// Installs the runtime messages: the "Program Halt" window as storage's
// halt handler, the critical-error prompt as platform's critical-error
// handler, the break check as the screen layer's break handler (ACCEPT
// runs it before it waits for a key), and the wait for a data file whose
// header asks for one (file_wait.h) as the record engine's wait handler.
// uninstall() puts the defaults back.
// The report engine's break hook lives above this library: main() sets
//   report::reports().break_check = sys::check_break;
void install();
void uninstall();
// The runtime messages as a run starts: uninstalled, no machine description
// or open-files source, no halt or file wait under way. Registered with
// platform::reset_run_state().
void reset_state();

// The machine description written to the diagnostic file (main() passes the
// operating system's description; "unknown machine" until then).
void set_machine_description(std::string description);

// The list of open files written to the diagnostic file. Without a source,
// the data and key files of the catalogue that exist in the data directory
// are listed (the data files stay open from start-up to program end).
using OpenFilesSource = std::vector<std::string> (*)();
void set_open_files_source(OpenFilesSource source);

}  // namespace sys
