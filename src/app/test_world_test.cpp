// The test world starts every subsystem afresh: what one world leaves
// behind in any layer's run-long state is gone in the next. Lives at the top
// layer, the only one that sees every subsystem.

#include "platform/test_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "browse/browse_state.h"
#include "platform/last_os_error.h"
#include "platform/printer.h"
#include "report/print_engine.h"
#include "screen/screen_model.h"
#include "screen/screen_stack.h"
#include "screen/screen_state.h"
#include "storage/data_file.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/halt.h"
#include "storage/record_ops.h"
#include "sys/system.h"
#include "sys/system_state.h"

namespace app {
namespace {

void quiet_halt(const storage::ProgramHalt&) {}
void no_wait(const std::string&, bool) {}
platform::Choice always_retry(const platform::DeviceFailure&) { return platform::Choice::kRetry; }
void no_break() {}

// Leaves something behind in every subsystem, the way a test that fails
// half-way (or forgets to clean up) would.
void dirty_every_subsystem() {
  // Each step below moves one piece of run-long state off its starting value; the test reads the
  // same pieces after a new world is built, so any piece that survived would show up there.
  platform::set_critical_error_handler(always_retry);
  platform::set_last_os_error(21);

  // Both the create and the open file are asserted, so the later is_open check can only fail if
  // the new world dropped a file that really was open.
  ASSERT_EQ(storage::CREATE(storage::CATEGORY), 0);
  ASSERT_TRUE(storage::engine().file(storage::FileId::kCategory).is_open());
  storage::engine().error_code = storage::kRecordNotFound;
  storage::globals().ACTION = storage::Action::kDelete;
  storage::globals().set_message("LEFT OVER");
  storage::set_halt_handler(quiet_halt);
  storage::set_wait_handler(no_wait);

  screen::put_cell(3, 4, 'X', 0x1F);
  screen::screen_state().override_on = true;
  screen::screen_model().last_key = 257;
  screen::screen_model().insert_mode = true;
  screen::set_break_handler(no_break);

  sys::set_machine_description("left over");
  sys::system_state().halting = true;

  browse::browse_state().bar_index = 7;
  browse::browse_state().saved_pointer[0] = 12;

  report::reports().break_check = no_break;
  report::reports().report_date = 80000;
}

// The first world lives only in this block and is destroyed before `world` is built, so the
// expectations read state as a second world finds it after the first was dirtied.
TEST(TestWorld, StartsEverySubsystemAfresh) {
  {
    platform::TestWorld first;
    dirty_every_subsystem();
  }
  platform::TestWorld world;

  // Each handler is read by installing nullptr in its place; the critical error and halt handlers
  // need only differ from the leftovers, while the wait and break handlers must come back unset.
  EXPECT_NE(platform::set_critical_error_handler(nullptr), &always_retry);
  EXPECT_EQ(platform::last_os_error(), 0);

  EXPECT_FALSE(storage::engine().file(storage::FileId::kCategory).is_open());
  EXPECT_EQ(storage::ERROR_CODE(), 0);
  EXPECT_EQ(storage::globals().ACTION, storage::Action::kNone);
  // A fresh message is thirty spaces, not an empty string.
  EXPECT_EQ(storage::globals().message(), std::string(30, ' '));
  EXPECT_NE(storage::set_halt_handler(nullptr), &quiet_halt);
  EXPECT_EQ(storage::set_wait_handler(nullptr), nullptr);

  EXPECT_EQ(screen::cell_at(3, 4), (platform::Cell{' ', 0x07}));
  EXPECT_FALSE(screen::screen_state().override_on);
  EXPECT_EQ(screen::LAST_KEY(), 0);
  EXPECT_FALSE(screen::insert_mode());
  EXPECT_EQ(screen::set_break_handler(nullptr), nullptr);

  EXPECT_EQ(sys::system_state().machine_description, "unknown machine");
  EXPECT_FALSE(sys::system_state().halting);

  // The bar row starts at 1, BrowseState's default, not at 0.
  EXPECT_EQ(browse::browse_state().bar_index, 1);
  EXPECT_EQ(browse::browse_state().saved_pointer[0], 0);

  EXPECT_EQ(report::reports().break_check, nullptr);
  EXPECT_EQ(report::reports().report_date, 0);
}

}  // namespace
}  // namespace app
