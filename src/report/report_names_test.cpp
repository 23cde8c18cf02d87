// Each report procedure names its report for the printer before its first
// byte (a printer directory names each report's file by it); the bytes
// printed are those of the report alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/procedures.h"
#include "report/test_world.h"
#include "screen/key_codes.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace report {
namespace {

TEST(ReportNames, EachProcedureNamesItsReportBeforeItsFirstByte) {
  testing::World world;
  sys::install();
  ASSERT_EQ(storage::CREATE(storage::INVENTRY), 0);
  ASSERT_EQ(storage::CREATE(storage::VENDORS), 0);
  std::vector<size_t> ends;
  for (void (*procedure)() : {PRT_PRODNO, PRT_LOCATE, PRT_VENDOR}) {
    world.keyboard.add({screen::keys::kEnter});  // the printer-ready prompt
    procedure();
    ends.push_back(world.printer.bytes().size());
  }
  sys::uninstall();
  EXPECT_EQ(world.printer.names(), (std::vector<std::string>{"PRT_PRODNO", "PRT_LOCATE", "PRT_VENDOR"}));
  EXPECT_EQ(world.printer.named_after(), (std::vector<size_t>{0, ends[0], ends[1]}));
  EXPECT_LT(ends[0], ends[1]);
}

}  // namespace
}  // namespace report
