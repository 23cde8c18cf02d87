#include "report/printer_output.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/printer.h"
#include "platform/services.h"

namespace report {
namespace {

// A printer that takes nothing without saying why is treated as failing, so
// that the loop below always ends or asks the operator.
constexpr platform::DeviceFailure kNoProgress{platform::FailureKind::kGeneralFailure,
                                              platform::kGeneralFailure, "PRN"};
constexpr platform::DeviceFailure kNoPrinter{platform::FailureKind::kNotReady, platform::kNotReady, "PRN"};

}  // namespace

void PrinterOutput::flush() {
  size_t done = 0;
  const size_t size = buffer_.size();
  while (done < size) {
    platform::Printer* printer = platform::services().printer;
    platform::WriteResult result;
    if (printer) {
      result = printer->write(std::string_view(buffer_.data() + done, size - done));
    } else {
      result.failure = kNoPrinter;
    }
    const size_t taken = std::min(result.written, size - done);
    done += taken;
    if (!result.failure && (done == size || taken > 0)) continue;
    if (!result.failure) result.failure = kNoProgress;
    switch (platform::critical_error(*result.failure)) {
      case platform::Choice::kRetry:
        break;
      case platform::Choice::kIgnore:
        done = size;
        break;
      case platform::Choice::kAbort:
        buffer_.clear();
        throw platform::ProgramAbort{*result.failure};
    }
  }
  buffer_.clear();
}

void PrinterOutput::finish() {
  flush();
  platform::Printer* printer = platform::services().printer;
  if (!printer) return;
  if (auto failure = printer->finish()) {
    if (platform::critical_error(*failure) == platform::Choice::kAbort)
      throw platform::ProgramAbort{*failure};
  }
}

}  // namespace report
