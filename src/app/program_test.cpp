/*
 * Checks that run_program maps each way a procedure can end to its exit code and whether a note is
 * given, that it closes the vendors file on every path, and that a halt note names the code that
 * called halt.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "app/app_test_world.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "storage/engine_state.h"
#include "storage/halt.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace app {
namespace {

using testing_world::AppWorld;

class ProgramTest : public AppWorld {};

TEST_F(ProgramTest, EveryWayOutGivesItsExitCodeAndClosesTheFiles) {
  // One way out: note says only whether a non-empty note is expected, not its text.
  struct Case {
    const char* name;
    void (*procedure)();
    int exit_code;
    bool note;
  };
  const Case cases[] = {
      {"return", [] {}, 0, false},
      {"fatal stop", [] { storage::halt("ERROR IN NEXT", storage::kInvalidDataFile); }, 255, true},
      {"quit from the stop window", [] { throw sys::ProgramExit{0}; }, 0, false},
      {"abort at the critical-error prompt", [] { throw platform::ProgramAbort{}; }, 255, false},
      {"input closed", [] { throw platform::InputClosed{}; }, 0, false},
      {"memory exhausted", [] { throw std::bad_alloc{}; }, 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopened each time round, so the closed check after run_program proves that this particular
    // path closed it.
    storage::CREATE(storage::VENDORS);
    ASSERT_TRUE(storage::engine().file(storage::FileId::kVendors).is_open());
    const Outcome out = run_program(c.procedure);
    EXPECT_EQ(out.exit_code, c.exit_code);
    EXPECT_EQ(!out.note.empty(), c.note) << out.note;
    EXPECT_FALSE(storage::engine().file(storage::FileId::kVendors).is_open());
  }
  // The note names the check that stopped (here the lambda on this line).
  const std::string note =
      run_program([] { storage::halt("ERROR IN NEXT", storage::kInvalidDataFile); }).note;
  // __LINE__ is read on the line below, so minus two lands on the lambda's line; keep the three
  // lines together.
  EXPECT_TRUE(note.starts_with("Program Halt: error 36: ERROR IN NEXT (at src/app/program_test.cpp:" +
                               std::to_string(__LINE__ - 2) + " in "))
      << note;
}

}  // namespace
}  // namespace app
