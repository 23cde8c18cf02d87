#pragma once
// Fatal stops. halt() shows the stop through the installed handler (the
// "Program Halt" window once the screens exist; until then a line on
// standard error) and then unwinds to main() by throwing ProgramHalt, so
// every open procedure, screen and file is taken down in order and the
// terminal is restored. main() turns ProgramHalt into exit code 255.

#include <string>

namespace storage {

struct ProgramHalt {
  int code;
  std::string text;  // the location: a file's full path or an operation's text
};

// Called by halt() before it unwinds; replaceable so that the fatal-error
// window can be shown and tests can observe stops.
using HaltHandler = void (*)(int code, const std::string& text);
HaltHandler set_halt_handler(HaltHandler handler);  // returns the previous one

[[noreturn]] void halt(const std::string& text, int code);

}  // namespace storage
