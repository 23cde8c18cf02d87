#pragma once
// Running the program's first procedure and turning the ways it can end
// into the exit code: a normal return 0; a fatal stop ("Program Halt") 255,
// also memory exhausted where no nearer check caught it (a stop with code 8,
// its window shown once the procedures have unwound); the operator quitting
// from the "Program Stop" window its code; an Abort at the critical-error
// prompt 255; the terminal hanging up or its input ending 0 (a clean end).
// Every open file is closed on each path.

#include <string>

namespace app {

struct Outcome {
  int exit_code = 0;
  std::string note;  // what to tell the operator once the terminal is restored (may be empty)
};

Outcome run_program(void (*procedure)());

}  // namespace app
