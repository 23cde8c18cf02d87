/*
 * Turns the program's argument list and an environment map into a ParseResult holding Settings, an
 * outcome and, on failure, the message to print. parse_command_line first refuses more than
 * kMaxWords words, then fills Settings from the INV_ variables, and only then walks the arguments.
 * So a switch overwrites what its variable set, and a later switch overwrites an earlier one.
 * Convention switches are stored as given, with their source, through platform's convention
 * helpers. usage_text and version_text only build texts; acting on the help and version flags is
 * left to the caller.
 */
#include "app/command_line.h"

#include "sys/system.h"

namespace app {
namespace {

// Words as the command line is counted: split at blanks and commas.
int count_words(const std::vector<std::string>& args) {
  // The in-word state restarts for each argument, so a word never spans two arguments, and a tab
  // also counts as a separator. Example: {"a,b,c", "d e f", "g"} gives 3 + 3 + 1 = 7.
  int words = 0;
  for (const std::string& arg : args) {
    bool in_word = false;
    for (char c : arg) {
      bool separator = (c == ' ' || c == ',' || c == '\t');
      if (!separator && !in_word) ++words;
      in_word = !separator;
    }
  }
  return words;
}

// 'theme' is accepted as another spelling of the terminal palette. On an unknown value the palette
// is left as it was and false is returned.
bool parse_palette(const std::string& value, Palette& palette) {
  if (value == "vga") {
    palette = Palette::kVga;
    return true;
  }
  if (value == "ansi" || value == "theme") {
    palette = Palette::kAnsi;
    return true;
  }
  return false;
}

// A memory size in megabytes: digits only, at most a terabyte.
bool parse_megabytes(const std::string& value, uint64_t& bytes) {
  // Seven digits cap the value at 9999999, so stoull cannot throw and the shift stays far inside
  // 64 bits. A sign, blank or decimal point fails the digit check.
  if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // Shifting by 20 multiplies by 1048576: '64' gives 67108864 bytes, and '0' gives 0, which means
  // no cache.
  bytes = std::stoull(value) << 20;
  return true;
}

bool parse_print_format(const std::string& value, PrintFormat& format) {
  if (value == "raw" || value == "text") {
    format = value == "raw" ? PrintFormat::kRaw : PrintFormat::kText;
    return true;
  }
  return false;
}

// Only an empty value, '0' and 'no' count as false; any other text, such as '1', 'yes' or 'false',
// counts as true.
bool truthy(const std::string& value) { return !value.empty() && value != "0" && value != "no"; }

ParseResult usage_error(const std::string& what) {
  ParseResult r;
  r.outcome = ParseResult::kUsageError;
  r.message = "inventory: " + what + "\nTry 'inventory --help' for more information.\n";
  return r;
}

}  // namespace

std::string usage_text() {
  return "Usage: inventory [OPTION]...\n"
         "Inventory manager for a small business, on an 80 x 25 text screen.\n"
         "\n"
         "  --dir=DIR           keep the data files in DIR (default: the current directory)\n"
         "  --printer=TARGET    send reports to TARGET: a file (appended), a device such as\n"
         "                      /dev/usb/lp0, or |COMMAND to pipe them into a command\n"
         "                      (default: PRINTER.TXT in the data directory)\n"
         "  --printer=DIR/      put each report in a new file of its own in the directory\n"
         "                      DIR, named by the report and the time\n"
         "  --no-bell           never sound the terminal bell\n"
         "  --palette=vga|ansi  fixed VGA colours (default) or the terminal's own theme\n"
         "  --print-format=raw|text\n"
         "                      raw (default): the line printer's bytes; text: UTF-8\n"
         "                      with LF line ends and a form feed before each new page\n"
         "  --cache=MB          memory kept for reading the files (default 384; 0: none)\n"
         "  --no-history        keep no history of changes (no NAME.HST files)\n"
         "  --date-order=mdy|dmy|ymd\n"
         "                      the order of a date's parts, typed and shown (default mdy)\n"
         "  --decimal=point|comma\n"
         "                      1,234.50 (default) or 1.234,50 on the screen, on paper and\n"
         "                      in invtool's CSV\n"
         "  --currency=C        the currency character, one character such as \u20ac (default $)\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "\n"
         "Environment: INV_DIR, INV_PRINTER, INV_NO_BELL=1, INV_PALETTE,\n"
         "INV_PRINT_FORMAT, INV_CACHE, INV_NO_HISTORY=1, INV_DATE_ORDER, INV_DECIMAL and\n"
         "INV_CURRENCY\n"
         "stand for the switches of the same names; a switch on the command line wins.\n"
         "The last three may also be set in the file SETTINGS.CFG of the data\n"
         "directory, as lines such as 'decimal = comma'; a variable wins over it.\n"
         "\n"
         "In the tables Ctrl-F (or F7) searches the records for a text, F6 shows the\n"
         "history of the record under the bar, and in the inventory tables F8 shows\n"
         "and sets a product's reorder level.\n";
}

std::string version_text() { return "inventory " + std::string(sys::kVersion) + "\n"; }

ParseResult parse_command_line(const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& environment) {
  // This check runs before anything else, so too many words end parsing with default settings, and
  // no switch or variable is looked at.
  if (count_words(args) > kMaxWords) {
    ParseResult r;
    r.outcome = ParseResult::kTooManyWords;
    r.message = "Too many arguments on the command line!\n";
    return r;
  }

  ParseResult r;
  Settings& s = r.settings;
  auto env = [&](const char* name) -> const std::string* {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : &it->second;
  };
  if (auto v = env("INV_DIR")) s.dir = *v;
  if (auto v = env("INV_PRINTER")) s.printer = *v;
  if (auto v = env("INV_NO_BELL")) s.no_bell = truthy(*v);
  // This runs after INV_NO_BELL, so 'off' here silences the bell even when INV_NO_BELL says '0';
  // it can never turn the bell back on.
  if (auto v = env("INV_BEEP"); v && *v == "off") s.no_bell = true;  // the older spelling
  if (auto v = env("INV_NO_HISTORY")) s.no_history = truthy(*v);
  // An empty variable keeps the default. A bad non-empty one ends parsing here, before any
  // argument is read, even if a switch would have replaced it.
  if (auto v = env("INV_PALETTE"); v && !v->empty() && !parse_palette(*v, s.palette))
    return usage_error("INV_PALETTE must be vga or ansi, not '" + *v + "'");
  if (auto v = env("INV_PRINT_FORMAT"); v && !v->empty() && !parse_print_format(*v, s.print_format))
    return usage_error("INV_PRINT_FORMAT must be raw or text, not '" + *v + "'");
  if (auto v = env("INV_CACHE"); v && !v->empty() && !parse_megabytes(*v, s.cache_bytes))
    return usage_error("INV_CACHE must be a number of megabytes, not '" + *v + "'");
  // The conventions' variables are read through the same map; the adapter copies a found value
  // into an optional.
  platform::take_environment(s.conventions, [&](const char* name) -> std::optional<std::string> {
    if (auto v = env(name)) return *v;
    return std::nullopt;
  });

  // Environment values are already in place, so each switch below simply overwrites them, and a
  // repeated switch keeps its last value.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string name = a, value;
    bool has_value = false;
    // Only a word starting with '--' is split, at its first '='. So '--dir=a=b' gives the value
    // 'a=b', while '/B=N' stays whole as its own name and is refused below.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    // Switches that take a value also accept it as the next word.
    auto take_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) return false;
      // This consumes the next argument whatever it is, even one starting with '--', and advances
      // i so the loop never treats that argument as a switch.
      value = args[++i];
      return true;
    };
    // The four plain switches match only without '='; '--help=yes' falls through every branch to
    // the unrecognized-option error.
    if (name == "--help" && !has_value) {
      s.help = true;
    } else if (name == "--version" && !has_value) {
      s.version = true;
    } else if (name == "--no-bell" && !has_value) {
      s.no_bell = true;
    } else if (name == "--no-history" && !has_value) {
      s.no_history = true;
    } else if (name == "--dir") {
      // Both an empty '--dir=' and a missing next word are refused.
      if (!take_value() || value.empty()) return usage_error("--dir needs a directory");
      s.dir = value;
    } else if (name == "--printer") {
      if (!take_value() || value.empty()) return usage_error("--printer needs a target");
      s.printer = value;
    } else if (name == "--print-format") {
      // The parse helpers write the setting only when the value is valid, and an invalid value
      // ends parsing with that switch's message.
      if (!take_value() || !parse_print_format(value, s.print_format))
        return usage_error("--print-format must be raw or text");
    } else if (name == "--cache") {
      if (!take_value() || !parse_megabytes(value, s.cache_bytes))
        return usage_error("--cache needs a number of megabytes");
    } else if (name == "--palette") {
      if (!take_value() || !parse_palette(value, s.palette))
        return usage_error("--palette must be vga or ansi");
    } else if (auto* setting = platform::convention_switch(s.conventions, name)) {
      if (!take_value()) return usage_error(name + " needs a value");
      *setting = platform::GivenSetting{value, name};
    } else {
      return usage_error("unrecognized option '" + a + "'");
    }
  }
  // Reaching here means kRun even when help or version is set; arguments after --help were still
  // parsed and could still have failed.
  return r;
}

}  // namespace app
