/*
 * Keeps the break flag, set by the SIGINT handler or by raise_break and cleared by take_break,
 * which reports whether a break came since its last call. The constructor saves the earlier
 * handler for the destructor to put back.
 */
#include "platform/posix/posix_signals.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t break_flag = 0;
struct sigaction previous_action;

void on_interrupt(int) { break_flag = 1; }

}  // namespace

PosixSignals::PosixSignals() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume rather than fail with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previous_action);
}

PosixSignals::~PosixSignals() { sigaction(SIGINT, &previous_action, nullptr); }

void PosixSignals::raise_break() { break_flag = 1; }

bool PosixSignals::take_break() {
  bool was = break_flag != 0;
  break_flag = 0;
  return was;
}

}  // namespace platform
