// The product-number report under local conventions (day first, a decimal
// comma, the euro), printed raw (code page 437, the euro as '?') and as
// text (UTF-8, the euro itself).

#include <gtest/gtest.h>

#include <string>

#include "platform/conventions.h"
#include "report/expected_bytes.h"
#include "report/print_engine.h"
#include "report/procedures.h"
#include "report/test_world.h"
#include "screen/key_codes.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace report {
namespace {

using namespace report::testing;

class ConventionsPrint : public ::testing::Test {
 protected:
  ConventionsPrint() {
    sys::install();
    reports().break_check = sys::check_break;
    EXPECT_EQ(storage::CREATE(storage::INVENTRY), 0);
    euro_.date_order = platform::DateOrder::kDayMonthYear;
    euro_.decimal = ',';
    euro_.grouping = '.';
    euro_.currency = U'\u20AC';
    // The raw format writes this byte in place of the euro, which the expected raw text shows as
    // '?'.
    euro_.currency_byte = static_cast<char>(platform::kCurrencyStandIn);
    // Formatting reads these conventions from the world's services: day-first dates, a decimal
    // comma and a dot between thousands.
    world.services().conventions = &euro_;
  }

  void add(const Product& p) {
    put(p);
    ASSERT_EQ(storage::ADD(storage::INVENTRY), 0) << p.number;
  }
  std::string print(PrintFormat format) {
    // Cleared so each call returns only the bytes of its own run.
    world.printer.clear();
    reports().output.set_format(format);
    // Without this key CHECK_PRINT would find the script empty and KeyScriptEnd would end the run
    // before anything printed.
    world.keyboard.add({screen::keys::kEnter});  // the printer-ready prompt
    PRT_PRODNO();
    return world.printer.bytes();
  }

  World world;  // 5 October 1989

 private:
  platform::Conventions euro_;
};

TEST_F(ConventionsPrint, ProductNumberReportRawAndText) {
  add({1, "SAW", 3, 1234.5, ""});
  add({2, "NAIL", -2, 0.25, ""});
  // 3 x 1234.50 - 2 x 0.25 = 3703.00
  const std::string raw = prodno::title() + prodno::header("  1", "5 October 1989    ") + "\r" +
                          prodno::detail("     1", "SAW", "      3", "  ?1.234,50", "     ?3.703,50") +
                          prodno::detail("     2", "NAIL", "     -2", "      ?0,25", "        -?0,50") +
                          "\r" + prodno::totals("       ?3.703,00") + footer(57 - 2);
  // Each extended price is quantity times price with the sign before the currency, so -2 x 0.25
  // prints -?0,50; footer(57 - 2) takes the two one-line details from the page.
  EXPECT_EQ(print(PrintFormat::kRaw), raw);

  std::string text = raw;
  std::erase(text, '\r');
  // The text form is the raw one without carriage returns and with the euro for every '?'.
  for (size_t at; (at = text.find('?')) != std::string::npos;) text.replace(at, 1, "\u20AC");
  EXPECT_EQ(print(PrintFormat::kText), text);
}

}  // namespace
}  // namespace report
