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
