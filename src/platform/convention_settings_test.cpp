#include "platform/convention_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/memory_files.h"

namespace platform {
namespace {

void write_file(MemoryFiles& files, const std::string& text) {
  std::vector<uint8_t>& bytes = files.bytes(files.full_path(kSettingsFileName));
  bytes.assign(text.begin(), text.end());
}

GivenConventions from_environment(const std::map<std::string, std::string>& variables) {
  GivenConventions given;
  take_environment(given, [&](const char* name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  });
  return given;
}

// Each setting is taken from the highest place that gives it: the command
// line, then the environment, then the settings file; what none gives keeps
// its default.
TEST(ConventionSettings, CommandLineOverEnvironmentOverFile) {
  MemoryFiles files;
  write_file(files,
             "\xEF\xBB\xBF# shop settings\r\n"
             "date-order = ymd\r\n"
             "\r\n"
             "  decimal=comma  \r\n"
             "currency = \xC2\xA3\r\n");  // £
  GivenConventions given = from_environment({{"INV_DECIMAL", "point"}, {"INV_CURRENCY", "\xE2\x82\xAC"}});
  GivenConventions command_line;
  *convention_switch(command_line, "--date-order") = GivenSetting{"dmy", "--date-order"};
  take_over(given, command_line);

  std::string error;
  std::optional<Conventions> c = load_conventions(given, files, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->date_order, DateOrder::kDayMonthYear);  // the switch, over the file's ymd
  EXPECT_EQ(c->decimal, '.');                          // the variable, over the file's comma
  EXPECT_EQ(c->grouping, ',');
  EXPECT_EQ(c->currency, U'\u20AC');  // the variable's €, over the file's £
  EXPECT_EQ(static_cast<uint8_t>(c->currency_byte), kCurrencyStandIn);

  // Without them (an empty variable is none) the file's settings hold; £
  // is code page 437's 0x9C.
  c = load_conventions(from_environment({{"INV_DATE_ORDER", ""}}), files, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->date_order, DateOrder::kYearMonthDay);
  EXPECT_EQ(c->decimal, ',');
  EXPECT_EQ(c->grouping, '.');
  EXPECT_EQ(static_cast<uint8_t>(c->currency_byte), 0x9C);
  EXPECT_FALSE(c->currency_stands_in());

  // No file, nothing given: the defaults.
  MemoryFiles empty;
  c = load_conventions({}, empty, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->date_order, DateOrder::kMonthDayYear);
  EXPECT_TRUE(c->default_numbers());
  EXPECT_EQ(c->currency, U'$');
}

// Every refused setting stops the whole resolution with one message that
// names where the setting came from.
TEST(ConventionSettings, RefusedSettings) {
  struct Case {
    std::string file;                          // the settings file's text
    std::map<std::string, std::string> given;  // switches given on the command line
    std::string message;
  };
  const std::string f = "/mem/SETTINGS.CFG";
  const std::vector<Case> cases = {
      {"colour = red\n",
       {},
       f + " line 1: unknown setting 'colour' (the settings are date-order, decimal and currency)"},
      {"# comment\ndecimal comma\n", {}, f + " line 2: 'decimal comma' is no setting; write name = value"},
      {"decimal = comma\ncurrency = x\ndecimal = point\n",
       {},
       f + " line 3: decimal is set again (first on line 1)"},
      // A file line the command line overrides is still checked.
      {"decimal = comma\ndecimal = comma\n",
       {{"--decimal", "point"}},
       f + " line 2: decimal is set again (first on line 1)"},
      {"", {{"--date-order", "DMY"}}, "--date-order: the date order must be mdy, dmy or ymd, not 'DMY'"},
      {"date-order = d/m/y\n", {}, f + " line 1: the date order must be mdy, dmy or ymd, not 'd/m/y'"},
      {"", {{"--decimal", ","}}, "--decimal: the decimal character must be point or comma, not ','"},
      {"",
       {{"--currency", "EUR"}},
       "--currency: the currency must be one character, not 'EUR' (3 characters)"},
      {"", {{"--currency", ""}}, "--currency: the currency must be one character, not empty"},
      {"currency =\n", {}, f + " line 1: the currency must be one character, not empty"},
      {"", {{"--currency", "7"}}, "--currency: the currency '7' is a digit"},
      {"", {{"--currency", ","}}, "--currency: the currency ',' is the grouping character"},
      {"decimal = comma\n", {{"--currency", ","}}, "--currency: the currency ',' is the decimal character"},
      {"decimal = comma\n", {{"--currency", "."}}, "--currency: the currency '.' is the grouping character"},
      {"", {{"--currency", "."}}, "--currency: the currency '.' is the decimal character"},
      {"", {{"--currency", "-"}}, "--currency: the currency '-' is a character numbers are shown with"},
      {"", {{"--currency", "("}}, "--currency: the currency '(' is a character numbers are shown with"},
      {"", {{"--currency", "*"}}, "--currency: the currency '*' is a character numbers are shown with"},
      {"", {{"--currency", " "}}, "--currency: the currency must be a character that shows"},
      {"", {{"--currency", "\t"}}, "--currency: the currency must be a character that shows"},
      {"",
       {{"--currency", "\xCC\x81"}},
       "--currency: the currency must be a character that shows"},  // combining acute
      {"",
       {{"--currency", "\xE5\x86\x86"}},
       "--currency: the currency '\xE5\x86\x86' is two columns wide on a terminal"},
      {"",
       {{"--currency", "\xEF\xBF\xA5"}},
       "--currency: the currency '\xEF\xBF\xA5' is two columns wide on a terminal"},
      {"", {{"--currency", "\xE2\x82"}}, "--currency: the currency is not UTF-8 text"},
      {"", {{"--currency", "\x80"}}, "--currency: the currency is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    if (!c.file.empty()) write_file(files, c.file);
    GivenConventions given;
    for (const auto& [name, value] : c.given) *convention_switch(given, name) = GivenSetting{value, name};
    std::string error;
    EXPECT_FALSE(load_conventions(given, files, error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

// A settings file that is there but cannot be read stops the program too.
TEST(ConventionSettings, UnreadableFile) {
  MemoryFiles files;
  write_file(files, std::string(70 * 1024, '#'));
  std::string error;
  EXPECT_FALSE(load_conventions({}, files, error));
  EXPECT_EQ(error, "/mem/SETTINGS.CFG: too large for a settings file");
}

}  // namespace
}  // namespace platform
