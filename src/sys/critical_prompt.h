#pragma once
// The critical-error prompt: asked while a disk or printer operation fails,
// it tells the operator what failed and reads the answer: R retries the
// operation, A aborts (the caller ends the program), I ignores the failure
// (the operation counts as done), offered only for a character device.

#include <string>

#include "platform/printer.h"

namespace sys {

// The first line ("Error on disk C: during write", "Error on Printer ") and
// the failure line ("Printer off-line", "Write to write-protected disk" ...).
std::string failure_source_line(const platform::DeviceFailure& failure);
std::string failure_line(const platform::DeviceFailure& failure);

// The prompt window; installed as platform's critical-error handler.
platform::Choice critical_prompt(const platform::DeviceFailure& failure);

}  // namespace sys
