#pragma once
// Fatal stops. halt() shows the stop through the installed handler (the
// "Program Halt" window once the screens exist; until then a line on
// standard error) and then unwinds to main() by throwing ProgramHalt, so
// every open procedure, screen and file is taken down in order and the
// terminal is restored. main() turns ProgramHalt into exit code 255.
//
// Each stop carries the place in the source of the check that raised it,
// so that stops with the same code and text (every damaged-page check of a
// key file says "ERROR IN GETNODE") can be told apart: the diagnostic file
// and the note on standard error give it; the window does not.

#include <string>

#include "platform/files.h"
#include "storage/error_codes.h"
#include "storage/source_place.h"

namespace storage {

struct ProgramHalt {
  ErrorCode code;
  std::string text;   // the location: a file's full path or an operation's text
  SourcePlace where;  // the check that stopped
};

// "src/storage/key_file.cpp:172 in <function>": the source file from the
// project's top folder on, the line and the function of a check.
std::string where_text(const SourcePlace& where);

// Called by halt() before it unwinds; replaceable so that the fatal-error
// window can be shown and tests can observe stops.
using HaltHandler = void (*)(const ProgramHalt& stop);
HaltHandler set_halt_handler(HaltHandler handler);  // returns the previous one

[[noreturn]] void halt(const std::string& text, ErrorCode code, SourcePlace where = SourcePlace::current());

// A seek, read, write or flush the operating system refused: the text is
// the file's full path, " :" and the error number, the code that number.
[[noreturn]] void halt_io(const std::string& path, platform::OsError error,
                          SourcePlace where = SourcePlace::current());

}  // namespace storage
