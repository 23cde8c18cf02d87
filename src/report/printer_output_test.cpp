/*
 * Checks how a report's buffered printer output meets the operator's answers to a refused write,
 * with keyboard keys answering the critical-error prompt and a recording printer that refuses on
 * demand.
 */
#include "report/printer_output.h"

#include <gtest/gtest.h>

#include "platform/last_os_error.h"
#include "platform/recording_printer.h"
#include "sys/system_test_world.h"

namespace report {
namespace {

using platform::DeviceFailure;
using platform::FailureKind;

// The printer's critical-error prompt as a report meets it.
class PrinterOutputTest : public ::testing::Test, public sys::testing_world::SystemWorld {
 protected:
  // The last OS error is set to 0 on entry and exit, so no test starts with or leaves behind
  // another's error code.
  PrinterOutputTest() { platform::set_last_os_error(0); }
  ~PrinterOutputTest() override { platform::set_last_os_error(0); }
};

constexpr DeviceFailure kPrinterOffLine{FailureKind::kNotReady, platform::kNotReady, "PRN"};

TEST_F(PrinterOutputTest, RetryAfterThePrinterIsSwitchedOnContinuesTheReport) {
  platform::ServicesScope with_printer{
      {.terminal = &terminal, .keyboard = &keyboard, .speaker = &speaker, .printer = &printer}};
  // Two refusals answered by two 'r' keys: the third attempt is taken, and "PAGE 1\n" reaches the
  // printer exactly once.
  printer.refuse(2, kPrinterOffLine);
  keyboard.add({'r', 'r'});
  PrinterOutput output;
  output.append("PAGE 1\n");
  output.flush();
  EXPECT_EQ(printer.bytes(), "PAGE 1\n");
  EXPECT_EQ(printer.refused(), 2);

  // Ignore drops the refused bytes and the report goes on.
  printer.refuse(1, {FailureKind::kOutOfPaper, platform::kWriteFault, "PRN"});
  // An 'i' answers Ignore, so "LOST\n" is dropped while the next flush prints normally.
  keyboard.add({'i'});
  output.append("LOST\n");
  output.flush();
  output.append("PAGE 2\n");
  output.flush();
  EXPECT_EQ(printer.bytes(), "PAGE 1\nPAGE 2\n");
}

}  // namespace
}  // namespace report
