#include "tools/command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/faulty_files.h"
#include "tools/tool_test_world.h"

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

using Commands = testing::ToolWorld;

// A new user learns the CSV columns from a directory without files: the
// header row, and exit 0.
TEST_F(Commands, DumpOfAFileNotThereYetWritesItsHeaderRow) {
  Result r = invtool({"dump", "CATEGORY"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "CAT:CATEGORY\r\n");
  r = invtool({"dump", "VENDORS", "VEN:CONTACT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 16), "VEN:VENDOR_NAME,");
}

// An operating-system error is said in words, never as a bare number.
TEST_F(Commands, OperatingSystemErrorsAreSaidInWords) {
  load(storage::INVENTRY, "INV:PRODUCT_NO\r\n1\r\n");
  platform::FaultyFiles faulty(files);
  faulty.refuse_open("INVENTRY.DAT", platform::kAccessDenied);
  services().files = &faulty;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump", "INVENTRY"}, {"check"}, {"report", "value", "--by", "category"}}) {
    SCOPED_TRACE(args[0]);
    Result r = invtool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE((r.out + r.err).find("INVENTRY.DAT: cannot be opened: access denied"), std::string::npos)
        << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("error 5"), std::string::npos) << r.out << r.err;
  }
  services().files = &files;
}

// The block of a document that follows the line `after`, up to the line
// `end`, with roff's escaped minus signs as plain ones.
std::string block_of(const std::string& document, const std::string& after, const std::string& end) {
  std::ifstream in(std::string(INV_SOURCE_DIR) + "/" + document);
  std::string line, text;
  bool inside = false, seen = false;
  while (std::getline(in, line)) {
    if (inside && line == end) break;
    if (inside) {
      for (size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
      text += line + "\n";
    }
    if (!seen && line == after) inside = seen = true;
  }
  return text;
}

// `invtool fields` lists every field from the catalogue; the README and the
// manual page carry the same table.
TEST_F(Commands, FieldsListsTheCatalogueAsTheDocumentsDo) {
  Result all = invtool({"fields"});
  ASSERT_EQ(all.status, 0) << all.err;
  for (const storage::FileDef* file : storage::FILES)
    for (const storage::FieldDef* field : file->fields)
      EXPECT_NE(all.out.find(std::string(field->name) + " "), std::string::npos) << field->name;
  EXPECT_NE(all.out.find("INV:PURCH_PRICE  DECIMAL(7,2)    11        2  number\n"), std::string::npos)
      << all.out;
  Result one = invtool({"fields", "CATEGORY"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out.find("INV:"), std::string::npos);
  EXPECT_EQ(invtool({"fields", "PARTS"}).status, kUsageError);

  std::string indented, line;
  std::istringstream lines(all.out);
  while (std::getline(lines, line)) indented += (line.empty() ? "" : "    ") + line + "\n";
  EXPECT_EQ(block_of("README.md", "    $ invtool fields", "<!-- end of invtool fields -->"), indented);
  EXPECT_EQ(block_of("man/invtool.1", ".\\\" invtool fields", ".EE"), ".EX\n" + all.out);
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
