#include "tools/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tools {
namespace {

// --help is a request of its own, wherever it stands among the switches;
// the other switches still want their values.
TEST(InvtoolCommandLine, HelpAndSwitchValues) {
  std::string error;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"--dir", "x", "--help"}, {"--help", "check"}}) {
    auto o = parse_command_line(args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->help);
  }
  auto check = parse_command_line({"--dir", "d", "check"}, error);
  ASSERT_TRUE(check);
  EXPECT_FALSE(check->help);
  EXPECT_EQ(check->dir, "d");
  EXPECT_FALSE(parse_command_line({"--dir"}, error));
  EXPECT_EQ(error, "--dir needs a value");
}

}  // namespace
}  // namespace tools

namespace tools {
namespace {

// The conventions' switches are taken as the program's are, each with its
// value as the next word.
TEST(InvtoolCommandLine, ConventionSwitches) {
  std::string error;
  auto o = parse_command_line({"--decimal", "comma", "--date-order", "dmy", "dump", "INVENTRY"}, error);
  ASSERT_TRUE(o) << error;
  ASSERT_TRUE(o->conventions.decimal && o->conventions.date_order);
  EXPECT_EQ(o->conventions.decimal->value, "comma");
  EXPECT_EQ(o->conventions.decimal->source, "--decimal");
  EXPECT_EQ(o->conventions.date_order->value, "dmy");
  EXPECT_FALSE(o->conventions.currency);
  EXPECT_EQ(o->command, "dump");
}

}  // namespace
}  // namespace tools
