/*
 * Keeps the one installed critical-error handler in a file-scope pointer, and critical_error
 * forwards each failure to it.
 */
#include "platform/printer.h"

namespace platform {
namespace {

Choice abort_always(const DeviceFailure&) { return Choice::kAbort; }

CriticalErrorHandler current_handler = abort_always;

}  // namespace

CriticalErrorHandler set_critical_error_handler(CriticalErrorHandler handler) {
  CriticalErrorHandler previous = current_handler;
  // A null argument restores the default, so current_handler is never null.
  current_handler = handler ? handler : abort_always;
  return previous;
}

Choice critical_error(const DeviceFailure& failure) { return current_handler(failure); }

}  // namespace platform
