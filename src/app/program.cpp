#include "app/program.h"

#include "platform/keyboard.h"
#include "platform/printer.h"
#include "storage/halt.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace app {
namespace {

constexpr int kFatal = 255;

std::string halt_note(const storage::ProgramHalt& h) {
  return "Program Halt: error " + std::to_string(h.code) + (h.text.empty() ? "" : ": " + h.text);
}

}  // namespace

Outcome run_program(void (*procedure)()) {
  Outcome out;
  try {
    procedure();
  } catch (const storage::ProgramHalt& h) {
    out = {kFatal, halt_note(h)};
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
  }
  return out;
}

}  // namespace app
