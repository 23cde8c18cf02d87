#include "report/printer_output.h"

#include <algorithm>
#include <cstdint>

#include "platform/conventions.h"
#include "platform/cp437.h"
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

// The text format of report bytes: CR dropped, code page 437 characters
// (0x80 and up) as UTF-8, and so the stand-in of a currency code page 437
// lacks (platform/conventions.h) as that currency; the control bytes the
// reports use (LF, FF) and ASCII stay as they are.
void append_text(std::string& out, const std::vector<char>& bytes) {
  const bool stand_in = platform::conventions().currency_stands_in();
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == '\r') continue;
    if (b >= 0x80 || (stand_in && b == platform::kCurrencyStandIn))
      platform::append_utf8(out, platform::shown_character(b));
    else
      out += c;
  }
}

// The raw format keeps code page 437: a currency it lacks prints as
// platform::kRawCurrencySubstitute, one column as on the screen.
void substitute_currency(std::vector<char>& bytes) {
  if (!platform::conventions().currency_stands_in()) return;
  for (char& c : bytes)
    if (static_cast<uint8_t>(c) == platform::kCurrencyStandIn) c = platform::kRawCurrencySubstitute;
}

}  // namespace

void PrinterOutput::flush() {
  if (format_ == PrintFormat::kText) {
    converted_.clear();
    append_text(converted_, buffer_);
    buffer_.clear();
    write(converted_);
    converted_.clear();
  } else {
    substitute_currency(buffer_);
    write(std::string_view(buffer_.data(), buffer_.size()));
  }
  buffer_.clear();
}

void PrinterOutput::write(std::string_view bytes) {
  size_t done = 0;
  const size_t size = bytes.size();
  while (done < size) {
    platform::Printer* printer = platform::services().printer;
    platform::WriteResult result;
    if (printer) {
      result = printer->write(bytes.substr(done));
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
}

void PrinterOutput::name_report(std::string_view name) {
  if (platform::Printer* printer = platform::services().printer) printer->name_report(name);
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
