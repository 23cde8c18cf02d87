#pragma once
// The one fresh world of every test: the in-memory platform (files, a clock
// that stands still, an 80 x 25 virtual terminal, a key script, a recording
// speaker and printer, a break flag) installed as the platform services,
// and the run-long state of every subsystem started afresh (run_state.h) on
// entry and again on exit, so that nothing one test leaves behind reaches
// the next. The layer fixtures each hold one and add their own helpers.
//
// A fixture that installs services of its own (a wrapper around `files`,
// real files) sets them with services(); when they die before the world,
// it calls reset() first, so that files still open are closed through them.

#include "platform/clock.h"
#include "platform/memory_files.h"
#include "platform/recording_printer.h"
#include "platform/run_state.h"
#include "platform/services.h"
#include "platform/signals.h"
#include "platform/virtual_terminal.h"

namespace platform {

inline constexpr DateTime kTestWorldNow{2024, 5, 6, 7, 8, 9, 10};

class TestWorld {
 public:
  explicit TestWorld(DateTime now = kTestWorldNow) : clock(now) { reset_run_state(); }
  ~TestWorld() { reset_run_state(); }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // Every subsystem's state as a run starts (files still open are closed).
  void reset() { reset_run_state(); }
  // The installed services: the fakes below until a fixture replaces one.
  Services& services() { return platform::services(); }

  MemoryFiles files;
  FixedClock clock;
  VirtualTerminal terminal;
  ScriptedKeyboard keyboard;
  RecordingSpeaker speaker;
  RecordingPrinter printer;
  BreakFlag signals;

 private:
  ServicesScope installed_{{.files = &files,
                            .clock = &clock,
                            .terminal = &terminal,
                            .keyboard = &keyboard,
                            .speaker = &speaker,
                            .printer = &printer,
                            .signals = &signals}};
};

}  // namespace platform
