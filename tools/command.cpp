/*
 * Turns the words after the program name into Options and runs the chosen command with the
 * installed platform services. parse_command_line takes the leading switches up to the first word
 * without "--", then admits a command only with a word count it allows, so the handlers can index
 * their first words without checking. run_command switches the history on or off first and then
 * hands the words to one tool function per command; the helpers below check each command's own
 * switches. A wrong word returns kUsageError (2); a command that fails returns 1.
 */
#include "tools/command.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>

#include "platform/services.h"
#include "storage/day_number.h"
#include "storage/history.h"
#include "tools/backup.h"
#include "tools/check.h"
#include "tools/dump.h"
#include "tools/exec.h"
#include "tools/fields.h"
#include "tools/find.h"
#include "tools/history_command.h"
#include "tools/import.h"
#include "tools/journal_replay.h"
#include "tools/movement_report.h"
#include "tools/movements.h"
#include "tools/reorder.h"
#include "tools/script.h"
#include "tools/stock_report.h"
#include "tools/undo.h"

namespace tools {

std::string usage() {
  return "usage: invtool [--dir DIR] [--cache MB] [--fixed-clock 'YYYY-MM-DD HH:MM:SS.hh']\n"
         "               [--date-order mdy|dmy|ymd] [--decimal point|comma] [--currency C]\n"
         "               [--no-history] COMMAND\n"
         "       invtool --help\n"
         "  exec SCRIPT|-      run a script of record operations\n"
         "  check [--data-only] [--strict]\n"
         "                     verify every data file and key file present\n"
         "  dump FILE [KEY]    the live records of FILE as CSV, in record or KEY order\n"
         "  fields [FILE]      every field: its type, width, decimals, what import takes\n"
         "  import FILE CSV [--replace] [--allow-unknown] [--check] [--yes]\n"
         "                     add the rows of a CSV file as dump writes it to FILE\n"
         "  import --movements CSV [--reason TEXT] [--check]\n"
         "                     book rows PRODUCT,CHANGE[,REASON] (CHANGE +N, -N, =N\n"
         "                     or N), all or none\n"
         "  receive PRODUCT QTY [--reason TEXT]\n"
         "  sell PRODUCT QTY [--reason TEXT]\n"
         "  adjust PRODUCT +N|-N|=N [--reason TEXT]\n"
         "                     change a product's quantity on hand by a difference\n"
         "  report value --by category|location|vendor [--csv]\n"
         "  report low-stock [--below N] [--csv]\n"
         "                     stock value per group; products below their reorder\n"
         "                     level (or below N)\n"
         "  report reorder [--by vendor] [--below N] [--csv]\n"
         "                     what to order from whom to bring each product back to\n"
         "                     its reorder level\n"
         "  report movements [--since YYYY-MM-DD] [--product N] [--csv]\n"
         "                     units in and out per product, summed from the history\n"
         "  reorder PRODUCT [LEVEL]\n"
         "                     set (0: remove) or show a product's reorder level\n"
         "  undo ENTRY [--yes]\n"
         "                     take back one change of the history: ENTRY is a\n"
         "                     sequence number of INVENTRY's history, or FILE:SEQUENCE\n"
         "  undo --last [FILE] [--user NAME] [--yes]\n"
         "                     take back the newest change (by NAME)\n"
         "  find TEXT [FILE] [--csv]\n"
         "                     every record whose text fields hold TEXT\n"
         "  backup DIR         copy the data files into DIR (made when missing)\n"
         "  restore DIR [--yes]\n"
         "                     replace the data files with those in DIR, keys rebuilt\n"
         "  history [FILE] [--product N | --record N] [--since DATE] [--until DATE]\n"
         "          [--user NAME] [--csv]\n"
         "                     the changes of FILE's records (default INVENTRY), oldest\n"
         "                     first: when, who, with what command, what changed\n"
         "  history [FILE] --prune-before DATE\n"
         "                     remove the history's entries made before DATE\n"
         "With --no-history (or INV_NO_HISTORY=1) changes append nothing to the history\n"
         "files (NAME.HST beside each data file).\n"
         "The local conventions, as the program takes them: --decimal comma writes and\n"
         "reads CSV numbers as 12,50; INV_DATE_ORDER, INV_DECIMAL and INV_CURRENCY, or\n"
         "lines such as 'decimal = comma' in SETTINGS.CFG of the data directory, set\n"
         "them too (a switch wins over a variable, a variable over the file).\n";
}

// Takes exactly the 22-character form "YYYY-MM-DD HH:MM:SS.hh": "2024-03-05 14:07:09.25" gives
// year 2024, month 3, day 5, 14:07:09 and 25 hundredths. Hundredths need no range check, since two
// digits cap them at 99.
std::optional<platform::DateTime> parse_date_time(const std::string& text) {
  platform::DateTime t;
  int consumed = 0;
  // %n is not counted in sscanf's return, so 7 means every field matched; consumed stays 0 when
  // matching stops early and must reach 22, the whole text.
  if (text.size() != 22 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%2d%n", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &t.hundredths, &consumed) != 7 ||
      consumed != 22)
    return std::nullopt;
  // %2d also takes a sign or a leading space, so "-5" or " 5" would pass sscanf; these are the
  // offsets of the digits, and the separators between them are matched literally by the format.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  // A day_number of 0 is taken as a date that does not exist, such as a month 13 or a 30th of
  // February.
  if (storage::day_number(t.year, t.month, t.day) == 0 || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

// --help returns at once, so "--help check" and "--dir x --help" both ask for the usage and the
// words after it go unread.
std::optional<Options> parse_command_line(const std::vector<std::string>& args, std::string& error) {
  Options o;
  size_t i = 0;
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    if (args[i] == "--help") {
      o.help = true;
      return o;
    }
    if (args[i] == "--no-history") {
      o.no_history = true;
      continue;
    }
    // This test comes before the switch is named, so any switch other than --help and --no-history
    // that ends the line, even an unknown one, is reported as needing a value.
    if (i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return std::nullopt;
    }
    if (args[i] == "--dir") {
      o.dir = args[++i];
    } else if (args[i] == "--cache") {
      const std::string& mb = args[++i];
      // One to seven digits: at most 9,999,999 MB, which shifted by 20 stays far inside 64 bits;
      // "64" gives 64 << 20 = 67,108,864 bytes, and "0" is allowed.
      if (mb.empty() || mb.size() > 7 || mb.find_first_not_of("0123456789") != std::string::npos) {
        error = "--cache wants a number of megabytes, not '" + mb + "'";
        return std::nullopt;
      }
      o.cache_bytes = std::stoull(mb) << 20;
    } else if (args[i] == "--fixed-clock") {
      o.fixed_clock = parse_date_time(args[++i]);
      if (!o.fixed_clock) {
        error = "--fixed-clock wants 'YYYY-MM-DD HH:MM:SS.hh', not '" + args[i] + "'";
        return std::nullopt;
      }
    } else if (auto* setting = platform::convention_switch(o.conventions, args[i])) {
      *setting = platform::GivenSetting{args[i + 1], args[i]};
      ++i;
    } else {
      error = "unknown switch " + args[i];
      return std::nullopt;
    }
  }
  // Every word was a switch, so nothing names a command.
  if (i == args.size()) {
    error = "no command";
    return std::nullopt;
  }
  o.command = args[i];
  // Everything after the command, switches included, is the command's own, so "check --strict" has
  // one word.
  o.words.assign(args.begin() + static_cast<long>(i) + 1, args.end());
  size_t n = o.words.size();
  // Only the count of words is checked here; each command checks what the words say. The lower
  // bounds let the handlers read words[0] unguarded, as exec, import and report do.
  if ((o.command == "exec" && n == 1) || (o.command == "check" && n <= 2) ||
      (o.command == "dump" && (n == 1 || n == 2)) || (o.command == "fields" && n <= 1) ||
      (o.command == "import" && n >= 2 && n <= 6) || (o.command == "report" && n >= 1) ||
      (o.command == "find" && n >= 1 && n <= 3) || (o.command == "reorder" && (n == 1 || n == 2)) ||
      (o.command == "backup" && n == 1) || (o.command == "restore" && (n == 1 || n == 2)) ||
      ((o.command == "receive" || o.command == "sell" || o.command == "adjust") && n >= 2 && n <= 4) ||
      (o.command == "undo" && n >= 1 && n <= 6) || (o.command == "history" && n <= 12))
    return o;
  // Tells a known command given a wrong word count from a name that is no command at all.
  static constexpr std::string_view kCommands[] = {"exec",    "check",   "dump",    "fields", "import",
                                                   "report",  "backup",  "restore", "find",   "reorder",
                                                   "history", "receive", "sell",    "adjust", "undo"};
  error = std::find(std::begin(kCommands), std::end(kCommands), o.command) != std::end(kCommands)
              ? "wrong number of words for " + o.command
              : "unknown command " + o.command;
  return std::nullopt;
}

namespace {

// A null file, which list_fields takes as all files.
const storage::FileDef* const kNoFile = nullptr;
constexpr const char* kFileWords = "a file (INVENTRY, LOCATION, VENDORS, CATEGORY)";

// words[0] names the data file, or is "--movements"; words[1] is the CSV, read whole in binary
// before any option is looked at.
int run_import(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string text;
  std::ifstream csv(o.words[1], std::ios::binary);
  if (csv.is_open()) {
    csv.seekg(0, std::ios::end);
    // tellg gives -1 when it fails; the clamp keeps the resize from wrapping to a huge size.
    text.resize(static_cast<size_t>(std::max<std::streamoff>(0, csv.tellg())));
    csv.seekg(0);
    csv.read(text.data(), static_cast<std::streamsize>(text.size()));
  }
  // A file that would not open leaves the stream failed, and a short read sets failbit as well, so
  // one test covers both.
  if (!csv) {
    err << "invtool: cannot read " << o.words[1] << "\n";
    return kUsageError;
  }
  // The movement import takes every word itself, since its switches (--reason TEXT) differ from
  // those below.
  if (o.words[0] == "--movements") return import_movements(o.words, text, out, err);
  ImportOptions options;
  options.consent = {.yes = false, .terminal = o.terminal, .in = &in};
  for (size_t i = 2; i < o.words.size(); ++i) {
    if (o.words[i] == "--replace") {
      options.replace = true;
    } else if (o.words[i] == "--allow-unknown") {
      options.allow_unknown = true;
    } else if (o.words[i] == "--check") {
      options.check_only = true;
    } else if (o.words[i] == "--yes") {
      options.consent.yes = true;
    } else {
      err << "invtool: import takes --replace, --allow-unknown, --check and --yes, not " << o.words[i]
          << "\n";
      return kUsageError;
    }
  }
  const storage::FileDef* file = find_file(o.words[0]);
  if (!file) {
    err << "invtool: import wants " << kFileWords << "\n";
    return kUsageError;
  }
  return import_csv(*file, text, options, out, err);
}

// Journals of all four files are replayed before anything is read; when replay refuses, nothing is
// checked and the status is 1. check_files decides, with options.strict, whether warnings fail the
// run.
int run_check(const Options& o, std::ostream& out, std::ostream& err) {
  CheckOptions options;
  for (const std::string& w : o.words) {
    if (w == "--data-only") {
      options.keys = false;
    } else if (w == "--strict") {
      options.strict = true;
    } else {
      err << "invtool: check takes --data-only and --strict, not " << w << "\n";
      return kUsageError;
    }
  }
  if (std::string refusal = replay_journals(all_files(), out); !refusal.empty()) {
    err << "invtool: " << refusal << "; nothing checked\n";
    return 1;
  }
  return check_files(out, options) ? 0 : 1;
}

// A key is accepted only when it belongs to the file named, so "dump VENDORS VEN:CONTACT" passes
// and a key of another file does not.
int run_dump(const Options& o, std::ostream& out, std::ostream& err) {
  const storage::FileDef* file = find_file(o.words[0]);
  const storage::KeyDef* key = o.words.size() == 2 ? find_key(o.words[1]) : nullptr;
  if (!file || (o.words.size() == 2 && (!key || key->file != file->id))) {
    err << "invtool: dump wants " << kFileWords << " and optionally one of its keys\n";
    return kUsageError;
  }
  const storage::FileDef* files[] = {file};
  // Only the dumped file's journal is replayed, and its messages go to err so that out holds
  // nothing but CSV.
  if (std::string refusal = replay_journals(files, err); !refusal.empty()) {
    err << "invtool: " << refusal << "; nothing dumped\n";
    return 1;
  }
  std::string problem = dump_file(*file, key, out);
  // Out is flushed before the problem is written to err, so rows already produced are out before
  // the message.
  out.flush();
  if (problem.empty()) return 0;
  err << "invtool: " << problem << "\n";
  return 1;
}

int run_fields(const Options& o, std::ostream& out, std::ostream& err) {
  const storage::FileDef* file = o.words.empty() ? kNoFile : find_file(o.words[0]);
  if (!o.words.empty() && !file) {
    err << "invtool: fields wants " << kFileWords << ", or nothing for all four\n";
    return kUsageError;
  }
  list_fields(file, out);
  return 0;
}

// backup_dir is filled in by main; a null one is reported as a usage error. backup copies the data
// files into it; restore copies them back from it, with --yes as its only allowed second word.
int run_backup_or_restore(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  platform::Files& data = *platform::services().files;
  if (!o.backup_dir) {
    err << "invtool: " << o.command << " has no directory to work with\n";
    return kUsageError;
  }
  if (o.command == "backup") return backup_files(data, *o.backup_dir, out, err);
  Consent consent{.yes = false, .terminal = o.terminal, .in = &in};
  if (o.words.size() == 2) {
    if (o.words[1] != "--yes") {
      err << "invtool: restore takes --yes, not " << o.words[1] << "\n";
      return kUsageError;
    }
    consent.yes = true;
  }
  return restore_files(*o.backup_dir, data, consent, out, err);
}

}  // namespace

// The history switch is set before the dispatch, so every command, exec scripts included, obeys
// --no-history.
int run_command(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  storage::set_history_enabled(!o.no_history);
  if (o.command == "check") return run_check(o, out, err);
  if (o.command == "exec") {
    // A script of "-" is read from `in`.
    if (o.words[0] == "-") return exec_script(in, out);
    std::ifstream script(o.words[0], std::ios::binary);
    if (!script) {
      err << "invtool: cannot read " << o.words[0] << "\n";
      return kUsageError;
    }
    return exec_script(script, out);
  }
  if (o.command == "import") return run_import(o, in, out, err);
  // report has at least one word, so words[0] chooses reorder, movements, or otherwise the stock
  // report.
  if (o.command == "report" && o.words[0] == "reorder") return reorder_report(o.words, out, err);
  if (o.command == "report" && o.words[0] == "movements") return movement_report(o.words, out, err);
  if (o.command == "report") return stock_report(o.words, out, err);
  if (o.command == "fields") return run_fields(o, out, err);
  if (o.command == "find") return find_text(o.words, out, err);
  if (o.command == "reorder") return reorder_level(o.words, out, err);
  if (o.command == "receive" || o.command == "sell" || o.command == "adjust")
    return stock_movement(o.command, o.words, out, err);
  if (o.command == "undo")
    return undo_change(o.words, Consent{.yes = false, .terminal = o.terminal, .in = &in}, out, err);
  if (o.command == "backup" || o.command == "restore") return run_backup_or_restore(o, in, out, err);
  if (o.command == "history") return run_history(o.words, out, err);
  // Options from parse_command_line leave only dump by now; any other command name given here also
  // ends in run_dump.
  return run_dump(o, out, err);
}

}  // namespace tools
