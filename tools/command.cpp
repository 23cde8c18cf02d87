#include "tools/command.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>

#include "platform/services.h"
#include "storage/day_number.h"
#include "tools/backup.h"
#include "tools/check.h"
#include "tools/dump.h"
#include "tools/exec.h"
#include "tools/find.h"
#include "tools/import.h"
#include "tools/reorder.h"
#include "tools/script.h"
#include "tools/stock_report.h"

namespace tools {

std::string usage() {
  return "usage: invtool [--dir DIR] [--cache MB] [--fixed-clock 'YYYY-MM-DD HH:MM:SS.hh'] COMMAND\n"
         "       invtool --help\n"
         "  exec SCRIPT|-      run a script of record operations\n"
         "  check              verify every data file and key file present\n"
         "  dump FILE [KEY]    the live records of FILE as CSV, in record or KEY order\n"
         "  import FILE CSV [--replace] [--allow-unknown]\n"
         "                     add the rows of a CSV file as dump writes it to FILE\n"
         "  report value --by category|location|vendor [--csv]\n"
         "  report low-stock [--below N] [--csv]\n"
         "                     stock value per group; products below their reorder\n"
         "                     level (or below N)\n"
         "  report reorder [--by vendor] [--below N] [--csv]\n"
         "                     what to order from whom to bring each product back to\n"
         "                     its reorder level\n"
         "  reorder PRODUCT [LEVEL]\n"
         "                     set (0: remove) or show a product's reorder level\n"
         "  find TEXT [FILE] [--csv]\n"
         "                     every record whose text fields hold TEXT\n"
         "  backup DIR         copy the data files into DIR (an existing directory)\n"
         "  restore DIR        replace the data files with those in DIR, keys rebuilt\n";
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
    if (args[i] == "--help") {
      o.help = true;
      return o;
    }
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
      (o.command == "dump" && (n == 1 || n == 2)) || (o.command == "import" && n >= 2 && n <= 4) ||
      (o.command == "report" && n >= 1) || (o.command == "find" && n >= 1 && n <= 3) ||
      (o.command == "reorder" && (n == 1 || n == 2)) ||
      ((o.command == "backup" || o.command == "restore") && n == 1))
    return o;
  error = (o.command == "exec" || o.command == "check" || o.command == "dump" || o.command == "import" ||
           o.command == "report" || o.command == "backup" || o.command == "restore" || o.command == "find" ||
           o.command == "reorder")
              ? "wrong number of words for " + o.command
              : "unknown command " + o.command;
  return std::nullopt;
}

namespace {

int run_import(const Options& o, std::ostream& out, std::ostream& err) {
  ImportOptions options;
  for (size_t i = 2; i < o.words.size(); ++i) {
    if (o.words[i] == "--replace") {
      options.replace = true;
    } else if (o.words[i] == "--allow-unknown") {
      options.allow_unknown = true;
    } else {
      err << "invtool: import takes --replace and --allow-unknown, not " << o.words[i] << "\n";
      return kUsageError;
    }
  }
  const storage::FileDef* file = find_file(o.words[0]);
  if (!file) {
    err << "invtool: import wants a file (INVENTRY, LOCATION, VENDORS, CATEGORY)\n";
    return kUsageError;
  }
  std::ifstream csv(o.words[1], std::ios::binary);
  if (!csv.is_open()) {
    err << "invtool: cannot read " << o.words[1] << "\n";
    return kUsageError;
  }
  std::string text;
  csv.seekg(0, std::ios::end);
  text.resize(static_cast<size_t>(std::max<std::streamoff>(0, csv.tellg())));
  csv.seekg(0);
  csv.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (!csv) {
    err << "invtool: cannot read " << o.words[1] << "\n";
    return kUsageError;
  }
  return import_csv(*file, text, options, out, err);
}

}  // namespace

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
  if (o.command == "import") return run_import(o, out, err);
  if (o.command == "report" && o.words[0] == "reorder") return reorder_report(o.words, out, err);
  if (o.command == "report") return stock_report(o.words, out, err);
  if (o.command == "find") return find_text(o.words, out, err);
  if (o.command == "reorder") return reorder_level(o.words, out, err);
  if (o.command == "backup" || o.command == "restore") {
    platform::Files& data = *platform::services().files;
    if (!o.backup_dir) {
      err << "invtool: " << o.command << " has no directory to work with\n";
      return kUsageError;
    }
    return o.command == "backup" ? backup_files(data, *o.backup_dir, out, err)
                                 : restore_files(*o.backup_dir, data, out, err);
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
