#pragma once
// The run-long state of the subsystems, started afresh on demand. Each
// subsystem that keeps state for the whole run (the record engine, the
// record buffers and globals, the screen layer, the handlers installed into
// lower layers, ...) offers a reset_state() that puts it back to how a run
// starts, and registers it here from the file that holds that state, so
// that a test world can start every one of them afresh without naming the
// layers above the platform (see test_world.h). The program itself never
// resets.
//
// Resets are independent of one another: each puts back only its own
// state. The record engine's closes the files still open, through the file
// services installed at the time.

namespace platform {

using StateReset = void (*)();

// Adds a reset; returns true, so that a file-scope constant can register.
bool register_state_reset(StateReset reset);

// Runs every registered reset, this layer's own (the critical-error
// handler, the last operating-system error) first.
void reset_run_state();

}  // namespace platform
