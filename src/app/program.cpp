#include "app/program.h"

#include <new>

#include "platform/keyboard.h"
#include "platform/printer.h"
#include "storage/halt.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace app {
namespace {

constexpr int kFatal = 255;

// The note on standard error after the terminal is restored: the code, the
// location text and the check that stopped.
std::string halt_note(const storage::ProgramHalt& h) {
  return "Program Halt: error " + std::to_string(int{h.code}) + (h.text.empty() ? "" : ": " + h.text) +
         " (at " + storage::where_text(h.where) + ")";
}

// Memory ran out where no nearer check caught it. By now the procedures
// have unwound and freed what they held, so the halt can show its window.
storage::ProgramHalt memory_halt() {
  try {
    storage::halt("", storage::kInsufficientMemory);
  } catch (const storage::ProgramHalt& h) {
    return h;
  }
}

}  // namespace

Outcome run_program(void (*procedure)()) {
  Outcome out;
  try {
    procedure();
  } catch (const storage::ProgramHalt& h) {
    out = {kFatal, halt_note(h)};
  } catch (const std::bad_alloc&) {
    out = {kFatal, halt_note(memory_halt())};
  } catch (const sys::ProgramExit& e) {
    out.exit_code = e.code;
  } catch (const platform::ProgramAbort&) {
    out.exit_code = kFatal;
  } catch (const platform::InputClosed&) {
    out.exit_code = 0;
  }
  // Closing writes the files' last state; a failure there is a fatal stop too.
  try {
    storage::close_all();
  } catch (const storage::ProgramHalt& h) {
    out = {kFatal, halt_note(h)};
  } catch (const std::bad_alloc&) {
    out = {kFatal, halt_note(memory_halt())};
  }
  return out;
}

}  // namespace app
