/*
 * Checks parse_command_line against fixed argument lists and environment maps. The tests cover the
 * word limit, each switch in its '=' and next-word forms, the command line winning over its
 * variable, cache sizes in megabytes, and the history switch. They also cover usage errors from
 * switches and variables, the print format, the version text, and the convention switches with
 * their sources. Each test builds its inputs inline and inspects only the returned ParseResult or
 * the texts.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "sys/system.h"

namespace app {
namespace {

using Env = std::map<std::string, std::string>;

TEST(CommandLine, NineteenWordsEndTheProgram) {
  // Eighteen words split at blanks and commas are allowed, the nineteenth is not.
  std::vector<std::string> eighteen = {"a,b,c", "d e f", "g", "h", "i", "j", "k",
                                       "l",     "m",     "n", "o", "p", "q", "r"};
  // The first two words count 3 each, and the twelve single words bring the total to exactly
  // kMaxWords, 18. The words are not switches, so the test only rules out kTooManyWords.
  ParseResult r = parse_command_line(eighteen, {});
  EXPECT_NE(r.outcome, ParseResult::kTooManyWords);

  // A nineteenth word trips the limit before any word is judged as a switch.
  eighteen.push_back("s");
  r = parse_command_line(eighteen, {});
  EXPECT_EQ(r.outcome, ParseResult::kTooManyWords);
  EXPECT_EQ(r.message, "Too many arguments on the command line!\n");
}

TEST(CommandLine, SwitchesAndTheirEnvironmentVariables) {
  // '|lp' is taken as the value of '--printer' in its next-word form, and is never parsed as a
  // switch.
  ParseResult r = parse_command_line({"--dir=/tmp/x", "--printer", "|lp", "--no-bell", "--palette=ansi"}, {});
  ASSERT_EQ(r.outcome, ParseResult::kRun) << r.message;
  EXPECT_EQ(r.settings.dir, "/tmp/x");
  EXPECT_EQ(r.settings.printer, "|lp");
  EXPECT_TRUE(r.settings.no_bell);
  EXPECT_EQ(r.settings.palette, Palette::kAnsi);

  Env env = {
      {"INV_DIR", "/env"}, {"INV_PRINTER", "/dev/usb/lp0"}, {"INV_NO_BELL", "1"}, {"INV_PALETTE", "ansi"}};
  r = parse_command_line({}, env);
  ASSERT_EQ(r.outcome, ParseResult::kRun);
  EXPECT_EQ(r.settings.dir, "/env");
  EXPECT_EQ(r.settings.printer, "/dev/usb/lp0");
  EXPECT_TRUE(r.settings.no_bell);
  EXPECT_EQ(r.settings.palette, Palette::kAnsi);

  // The command line wins over the environment.
  r = parse_command_line({"--dir=/cmd", "--palette=vga"}, env);
  // Variables are applied first and the arguments overwrite them, so both fields come from the
  // command line.
  EXPECT_EQ(r.settings.dir, "/cmd");
  EXPECT_EQ(r.settings.palette, Palette::kVga);

  // The read cache's memory in megabytes; 0 turns it off.
  EXPECT_EQ(parse_command_line({}, {}).settings.cache_bytes, platform::CachedFiles::kDefaultBudget);
  EXPECT_EQ(parse_command_line({"--cache=64"}, {}).settings.cache_bytes, uint64_t{64} << 20);
  // The switch's 0 overwrites INV_CACHE's 8 and turns the cache off.
  EXPECT_EQ(parse_command_line({"--cache", "0"}, {{"INV_CACHE", "8"}}).settings.cache_bytes, 0u);
  EXPECT_EQ(parse_command_line({}, {{"INV_CACHE", "8"}}).settings.cache_bytes, uint64_t{8} << 20);

  // The history of changes is kept unless switched off.
  const struct {
    std::vector<std::string> args;
    Env env;
    bool no_history;
  } history[] = {{{}, {}, false},
                 {{"--no-history"}, {}, true},
                 {{}, {{"INV_NO_HISTORY", "1"}}, true},
                 {{}, {{"INV_NO_HISTORY", "0"}}, false}};
  // An INV_NO_HISTORY of '0' counts as false, so the last row keeps the history.
  for (const auto& h : history)
    EXPECT_EQ(parse_command_line(h.args, h.env).settings.no_history, h.no_history) << h.args.size();
  // A plain switch given with '=' is not recognized and ends as a usage error.
  EXPECT_EQ(parse_command_line({"--no-history=1"}, {}).outcome, ParseResult::kUsageError);
}

TEST(CommandLine, BadSwitchesAreUsageErrors) {
  // '/B=N' lacks the '--' so it is never split; '--dir' has no next word; 'extra' is a bare word;
  // '-1' and 'lots' fail the digit check.
  const std::vector<std::vector<std::string>> bad = {{"--frobnicate"},   {"/B=N"},        {"--dir"},
                                                     {"--palette=mono"}, {"--help=yes"},  {"extra"},
                                                     {"--cache=-1"},     {"--cache=lots"}};
  for (const auto& args : bad) {
    ParseResult r = parse_command_line(args, {});
    EXPECT_EQ(r.outcome, ParseResult::kUsageError) << args[0];
    EXPECT_NE(r.message.find("inventory: "), std::string::npos);
  }
  EXPECT_EQ(parse_command_line({}, {{"INV_PALETTE", "pink"}}).outcome, ParseResult::kUsageError);
}

TEST(CommandLine, PrintFormatSwitchAndVariable) {
  EXPECT_EQ(parse_command_line({}, {}).settings.print_format, PrintFormat::kRaw);
  EXPECT_EQ(parse_command_line({"--print-format=text"}, {}).settings.print_format, PrintFormat::kText);
  EXPECT_EQ(parse_command_line({"--print-format", "text"}, {}).settings.print_format, PrintFormat::kText);
  const Env env = {{"INV_PRINT_FORMAT", "text"}};
  EXPECT_EQ(parse_command_line({}, env).settings.print_format, PrintFormat::kText);
  // The switch overrides the variable in either direction; here raw replaces text.
  EXPECT_EQ(parse_command_line({"--print-format=raw"}, env).settings.print_format, PrintFormat::kRaw);
  // A bare '--print-format' with nothing after it has no value to take.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--print-format=utf8"}, {"--print-format"}})
    EXPECT_EQ(parse_command_line(args, {}).outcome, ParseResult::kUsageError) << args[0];
  EXPECT_EQ(parse_command_line({}, {{"INV_PRINT_FORMAT", "pdf"}}).outcome, ParseResult::kUsageError);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// --version names the version the "Program Halt" and "Program Stop" windows
// show ("INVENTORY 1.0"), not a number of its own.
TEST(CommandLine, VersionIsTheOneTheWindowsShow) {
  EXPECT_EQ(version_text(), "inventory 1.0\n");
  EXPECT_EQ(sys::kVersionText, "INVENTORY 1.0");
  ParseResult r = parse_command_line({"--version"}, {});
  // --version only sets a flag; the outcome stays kRun and printing is left to the caller.
  EXPECT_EQ(r.outcome, ParseResult::kRun);
  EXPECT_TRUE(r.settings.version);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The conventions' switches, with = or as the next word, and their
// variables; each switch wins over its variable, and what neither gives is
// left to the settings file. Their values are judged once that file is read.
TEST(CommandLine, ConventionSwitchesAndVariables) {
  const Env env = {{"INV_DATE_ORDER", "ymd"}, {"INV_DECIMAL", "comma"}};
  // Date order comes from both the switch and INV_DATE_ORDER, decimal only from its variable, and
  // currency only from the switch in next-word form, so each source rule is checked once.
  ParseResult r = parse_command_line({"--date-order=dmy", "--currency", "\xE2\x82\xAC"}, env);
  ASSERT_EQ(r.outcome, ParseResult::kRun) << r.message;
  const platform::GivenConventions& c = r.settings.conventions;
  ASSERT_TRUE(c.date_order && c.decimal && c.currency);
  EXPECT_EQ(c.date_order->value, "dmy");
  EXPECT_EQ(c.date_order->source, "--date-order");
  EXPECT_EQ(c.decimal->value, "comma");
  EXPECT_EQ(c.decimal->source, "INV_DECIMAL");
  EXPECT_EQ(c.currency->value, "\xE2\x82\xAC");
  EXPECT_EQ(c.currency->source, "--currency");

  r = parse_command_line({}, {});
  EXPECT_FALSE(r.settings.conventions.date_order || r.settings.conventions.decimal ||
               r.settings.conventions.currency);
  // '--decimal' as the last word has no value, which is a usage error even though convention
  // values are otherwise stored unchecked.
  EXPECT_EQ(parse_command_line({"--decimal"}, {}).outcome, ParseResult::kUsageError);
  EXPECT_NE(usage_text().find("--decimal=point|comma"), std::string::npos);
}

}  // namespace
}  // namespace app
