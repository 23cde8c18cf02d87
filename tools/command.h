#pragma once
// The command line of invtool:
//
//   invtool [--dir DIR] [--cache MB] [--fixed-clock 'YYYY-MM-DD HH:MM:SS.hh']
//           [--date-order ORDER] [--decimal point|comma] [--currency C] COMMAND
//   invtool --help     the usage, on standard output
//     exec SCRIPT|-      run a script of record operations (tools/exec.h)
//     check [...]        verify every data and key file present (tools/check.h)
//     dump FILE [KEY]    the live records as CSV (tools/dump.h)
//     fields [FILE]      the fields and what import takes (tools/fields.h)
//     import FILE CSV    add the rows of a CSV file (tools/import.h)
//     import --movements CSV, receive, sell, adjust
//                        change quantities on hand by a difference
//                        (tools/movements.h)
//     report ...         stock value and low stock (tools/stock_report.h), what
//                        to reorder (tools/reorder.h)
//     reorder PRODUCT [LEVEL]  a product's reorder level (tools/reorder.h)
//     find TEXT [FILE]   records whose text fields hold TEXT (tools/find.h)
//     backup DIR         copy the data files into DIR (tools/backup.h)
//     restore DIR        put them back, keys rebuilt (tools/backup.h)
//     history [FILE] ... the history of changes (tools/history_command.h)
//
// With --no-history the changes of the run append nothing to the history
// files (storage/history.h); main() sets the history's user and command.
//
// Files live in the current directory or DIR; --cache sets the memory for
// reading the files this run holds (platform/cached_files.h; 0: none). With --fixed-clock every
// change stamp comes from that time, so two runs of one script give the same
// bytes. The commands that read the files without the record engine first
// replay a journal a crash left (tools/journal_replay.h). import --replace
// and restore ask before they replace records (tools/consent.h): on a
// terminal, or not at all with --yes. The local conventions
// (platform/convention_settings.h) come from the switches, the environment
// and the settings file of the data directory, as for the program; main()
// resolves them (tools/local_conventions.h).

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/cached_files.h"
#include "platform/clock.h"
#include "platform/convention_settings.h"
#include "platform/files.h"

namespace tools {

inline constexpr int kUsageError = 2;

struct Options {
  bool help = false;        // --help: show the usage and do nothing else
  bool no_history = false;  // --no-history: the run's changes keep no history
  std::string dir = ".";
  std::optional<platform::DateTime> fixed_clock;
  uint64_t cache_bytes = platform::CachedFiles::kDefaultBudget;
  platform::GivenConventions conventions;  // the switches given
  std::string command;                     // exec, check, dump, fields, import, report, backup, restore
  std::vector<std::string> words;          // the command's own words
  platform::Files* backup_dir = nullptr;   // backup, restore: the files of DIR (set by main)
  bool terminal = false;                   // standard input is a terminal (set by main)
};

// Parses the words after the program name; on a usage error returns nullopt
// and sets `error`.
std::optional<Options> parse_command_line(const std::vector<std::string>& args, std::string& error);

// "2024-03-05 14:07:09.25"; nullopt when it is not such a time.
std::optional<platform::DateTime> parse_date_time(const std::string& text);

// Runs the command with the installed platform services; returns the exit
// status. `in` is the script when exec is given "-".
int run_command(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

// The usage: what --help and a usage error print.
std::string usage();

}  // namespace tools
