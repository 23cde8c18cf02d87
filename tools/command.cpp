#include "tools/command.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>

#include "storage/day_number.h"
#include "tools/check.h"
#include "tools/dump.h"
#include "tools/exec.h"
#include "tools/script.h"

namespace tools {

std::string usage() {
  return "usage: invtool [--dir DIR] [--cache MB] [--fixed-clock 'YYYY-MM-DD HH:MM:SS.hh'] COMMAND\n"
         "  exec SCRIPT|-      run a script of record operations\n"
         "  check              verify every data file and key file present\n"
         "  dump FILE [KEY]    the live records of FILE as CSV, in record or KEY order\n";
}

std::optional<platform::DateTime> parse_date_time(const std::string& text) {
  platform::DateTime t;
  int consumed = 0;
  if (text.size() != 22 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%2d%n", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &t.hundredths, &consumed) != 7 ||
      consumed != 22)
    return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  if (storage::day_number(t.year, t.month, t.day) == 0 || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

std::optional<Options> parse_command_line(const std::vector<std::string>& args, std::string& error) {
  Options o;
  size_t i = 0;
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    if (i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return std::nullopt;
    }
    if (args[i] == "--dir") {
      o.dir = args[++i];
    } else if (args[i] == "--cache") {
      const std::string& mb = args[++i];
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
    } else {
      error = "unknown switch " + args[i];
      return std::nullopt;
    }
  }
  if (i == args.size()) {
    error = "no command";
    return std::nullopt;
  }
  o.command = args[i];
  o.words.assign(args.begin() + static_cast<long>(i) + 1, args.end());
  size_t n = o.words.size();
  if ((o.command == "exec" && n == 1) || (o.command == "check" && n == 0) ||
      (o.command == "dump" && (n == 1 || n == 2)))
    return o;
  error = (o.command == "exec" || o.command == "check" || o.command == "dump")
              ? "wrong number of words for " + o.command
              : "unknown command " + o.command;
  return std::nullopt;
}

int run_command(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  if (o.command == "check") return check_files(out) ? 0 : 1;
  if (o.command == "exec") {
    if (o.words[0] == "-") return exec_script(in, out);
    std::ifstream script(o.words[0], std::ios::binary);
    if (!script) {
      err << "invtool: cannot read " << o.words[0] << "\n";
      return kUsageError;
    }
    return exec_script(script, out);
  }
  const storage::FileDef* file = find_file(o.words[0]);
  const storage::KeyDef* key = o.words.size() == 2 ? find_key(o.words[1]) : nullptr;
  if (!file || (o.words.size() == 2 && (!key || key->file != file->id))) {
    err << "invtool: dump wants a file (INVENTRY, LOCATION, VENDORS, CATEGORY) and optionally one of its "
           "keys\n";
    return kUsageError;
  }
  std::string problem = dump_file(*file, key, out);
  out.flush();
  if (problem.empty()) return 0;
  err << "invtool: " << problem << "\n";
  return 1;
}

}  // namespace tools
