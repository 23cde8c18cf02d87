#pragma once
// The command line and the environment variables that stand for its
// switches. The program needs no argument; the switches only say where the
// data files live, where reports go and how the terminal looks and sounds.
//
//   --dir=DIR          data directory (INV_DIR); default the current directory
//   --printer=TARGET   printer device (INV_PRINTER): a file, a device, |COMMAND,
//                      or DIR/, a directory that takes each report as a new file
//   --no-bell          silence the beep (INV_NO_BELL=1)
//   --palette=vga|ansi fixed VGA colours or the terminal's theme (INV_PALETTE)
//   --print-format=raw|text  the printer's bytes as a line printer takes them,
//                      or plain UTF-8 text with form feeds (INV_PRINT_FORMAT)
//   --cache=MB         memory for the read cache of the files (INV_CACHE); 0: none
//   --no-history       keep no history of changes (INV_NO_HISTORY=1)
//   --date-order=mdy|dmy|ymd, --decimal=point|comma, --currency=C
//                      the local conventions (INV_DATE_ORDER, INV_DECIMAL,
//                      INV_CURRENCY; platform/convention_settings.h), which
//                      the settings file of the data directory may also set
//   --help, --version
//
// A switch given on the command line wins over its environment variable.
// The conventions' values are checked once the settings file is read.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/cached_files.h"
#include "platform/convention_settings.h"

namespace app {

enum class Palette { kVga, kAnsi };
enum class PrintFormat { kRaw, kText };

struct Settings {
  std::string dir;      // empty: the current directory
  std::string printer;  // empty: the default printer file in the data directory
  bool no_bell = false;
  Palette palette = Palette::kVga;
  PrintFormat print_format = PrintFormat::kRaw;
  uint64_t cache_bytes = platform::CachedFiles::kDefaultBudget;
  platform::GivenConventions conventions;  // as given, the switch over its variable
  bool no_history = false;                 // no NAME.HST is created or written
  bool help = false;
  bool version = false;
};

struct ParseResult {
  enum Outcome { kRun, kTooManyWords, kUsageError } outcome = kRun;
  Settings settings;
  std::string message;  // for kTooManyWords and kUsageError: what to print
};

// More than this many words (split at blanks and commas) end the program
// at once.
inline constexpr int kMaxWords = 18;

ParseResult parse_command_line(const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& environment);

// The text printed by --help.
std::string usage_text();

// The line printed by --version: the version the program's windows show.
std::string version_text();

}  // namespace app
