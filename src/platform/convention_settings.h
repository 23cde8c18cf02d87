#pragma once
// Where the local conventions (platform/conventions.h) come from, the same
// for both programs: a switch on the command line, else an environment
// variable, else a line of the settings file in the data directory, else
// the default.
//
//   setting     switch         variable        values
//   date-order  --date-order   INV_DATE_ORDER  mdy (default), dmy, ymd
//   decimal     --decimal      INV_DECIMAL     point (default: 1,234.50),
//                                              comma (1.234,50)
//   currency    --currency     INV_CURRENCY    one character (default $)
//
// The settings file, kSettingsFileName, is optional. It is UTF-8 text of
// `name = value` lines with the names of the first column; blanks around
// the name and the value do not count, and empty lines and lines starting
// with '#' are skipped.
//
// Everything is checked before anything is used, so that a program either
// runs with every setting it was given or does not start:
//   - in the file: a line without '=', an unknown name, a name given twice;
//   - a value taken (wherever it came from) that is none of the list;
//   - a currency that is not exactly one character, or that a number's
//     text would misread or that would break a column: a digit, the decimal
//     or the grouping character, a sign, a parenthesis, '*' (the fill of a
//     number too wide), a blank or control character, a character of double
//     width or of none.
// The message names where the refused value came from ("--currency",
// "INV_DECIMAL", "<path> line 3").

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/conventions.h"

namespace platform {

class Files;

inline constexpr const char* kSettingsFileName = "SETTINGS.CFG";

struct GivenSetting {
  std::string value;
  std::string source;  // where it came from, for messages
};

struct GivenConventions {
  std::optional<GivenSetting> date_order;
  std::optional<GivenSetting> decimal;
  std::optional<GivenSetting> currency;
};

// The setting a switch stands for ("--decimal" gives the decimal), or null
// when the word names none of them.
std::optional<GivenSetting>* convention_switch(GivenConventions& given, std::string_view switch_name);

// Sets every setting whose environment variable `lookup` finds (lookup
// gives nullopt for a variable that is not set). An empty variable counts
// as not set, as for the program's other variables.
void take_environment(GivenConventions& given,
                      const std::function<std::optional<std::string>(const char* name)>& lookup);

// Puts every setting `upper` has over `lower`'s (a command line's over the
// environment's).
void take_over(GivenConventions& lower, const GivenConventions& upper);

// Adds the settings of a settings file's text that `given` lacks, checking
// every line. False, with `error` set, for a line it refuses; `source` names
// the file in messages.
bool take_settings_text(std::string_view text, const std::string& source, GivenConventions& given,
                        std::string& error);

// take_settings_text() over the settings file of the data directory that
// `files` works in, when there is one. False, with `error` set, when it
// cannot be read or is refused.
bool take_settings_file(Files& files, GivenConventions& given, std::string& error);

// The conventions the settings make, or nullopt with `error` set when one
// is refused.
std::optional<Conventions> resolve_conventions(const GivenConventions& given, std::string& error);

// What a program does at start: the settings of its command line and
// environment (`given`), the rest from the settings file of the data
// directory `files` works in, resolved.
std::optional<Conventions> load_conventions(GivenConventions given, Files& files, std::string& error);

}  // namespace platform
