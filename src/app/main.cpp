// The inventory program: reads its command line, installs the real file
// services, clock, terminal, break flag and printer, and runs the start-up
// procedure. The terminal is restored before the program ends, whichever
// way it ends (see app/program.h for the exit codes).
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/startup.h"
#include "platform/cached_files.h"
#include "platform/convention_settings.h"
#include "platform/critical_files.h"
#include "platform/posix/curses_console.h"
#include "platform/posix/login_name.h"
#include "platform/posix/machine_description.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/printer_device.h"
#include "platform/posix/system_clock.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "report/print_engine.h"
#include "storage/history.h"
#include "sys/system.h"

extern char** environ;

namespace {

std::map<std::string, std::string> environment() {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (auto eq = entry.find('='); eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

// The console reports a Ctrl-C that arrives as a key sequence to whatever
// break flag is installed; the flag itself is set up after the console.
class InstalledSignals : public platform::Signals {
 public:
  void raise_break() override {
    if (platform::Signals* s = platform::services().signals) s->raise_break();
  }
  bool take_break() override {
    platform::Signals* s = platform::services().signals;
    return s && s->take_break();
  }
};

int run(const app::Settings& settings) {
  const std::string dir = settings.dir.empty() ? "." : settings.dir;
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    std::fprintf(stderr, "inventory: %s is not a directory\n", dir.c_str());
    return 2;
  }
  // A printer directory (--printer=DIR/) must be there to take the reports.
  const std::string& printer_target = settings.printer;
  if (!printer_target.empty() && printer_target[0] != '|' && printer_target.back() == '/' &&
      !std::filesystem::is_directory(printer_target, error)) {
    std::fprintf(stderr, "inventory: the printer target %s is not a directory\n", printer_target.c_str());
    return 2;
  }
  platform::PosixFiles disk(dir);
  // The local conventions, settled before anything is shown: a refused
  // setting ends the program here, with nothing applied.
  std::string problem;
  const std::optional<platform::Conventions> conventions =
      platform::load_conventions(settings.conventions, disk, problem);
  if (!conventions) {
    std::fprintf(stderr, "inventory: %s\n", problem.c_str());
    return 2;
  }
  // The files this copy holds are read from memory once read; failing disk
  // operations (beneath the cache, so none is hidden) go to the
  // critical-error prompt.
  platform::CachedFiles cache(disk, settings.cache_bytes);
  platform::CriticalFiles files(cache);
  platform::SystemClock clock;
  std::unique_ptr<platform::Printer> printer = platform::make_printer(settings.printer, dir);

  InstalledSignals relay;
  platform::ConsoleOptions options;
  options.palette =
      settings.palette == app::Palette::kAnsi ? platform::Palette::kAnsi : platform::Palette::kVga;
  options.silent = settings.no_bell;
  options.signals = &relay;

  // Who makes the changes of this run, for the history beside each data file.
  storage::set_history_enabled(!settings.no_history);
  storage::set_history_user(platform::login_name());
  storage::set_history_command("inventory");

  // The "Program Halt" window, the critical-error prompt and the break checks.
  sys::install();
  sys::set_machine_description(platform::machine_description());
  report::reports().break_check = sys::check_break;
  report::reports().output.set_format(settings.print_format == app::PrintFormat::kText
                                          ? report::PrintFormat::kText
                                          : report::PrintFormat::kRaw);

  app::Outcome outcome;
  {
    std::optional<platform::CursesConsole> console;
    try {
      console.emplace(options);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "inventory: %s\n", e.what());
      return 1;
    }
    platform::PosixSignals signals;  // after the console, whose library sets its own handlers
    platform::ServicesScope services({.files = &files,
                                      .clock = &clock,
                                      .terminal = &*console,
                                      .keyboard = &*console,
                                      .speaker = &*console,
                                      .printer = printer.get(),
                                      .signals = &signals,
                                      .conventions = &*conventions});
    outcome = app::run_program(app::STARTUP);
    console->restore();
  }
  sys::uninstall();
  if (!outcome.note.empty()) std::fprintf(stderr, "%s\n", outcome.note.c_str());
  return outcome.exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  app::ParseResult parsed =
      app::parse_command_line(std::vector<std::string>(argv + 1, argv + argc), environment());
  switch (parsed.outcome) {
    case app::ParseResult::kTooManyWords:
      std::fputs(parsed.message.c_str(), stdout);
      return 255;
    case app::ParseResult::kUsageError:
      std::fputs(parsed.message.c_str(), stderr);
      return 2;
    case app::ParseResult::kRun:
      break;
  }
  if (parsed.settings.help) {
    std::fputs(app::usage_text().c_str(), stdout);
    return 0;
  }
  if (parsed.settings.version) {
    std::fputs(app::version_text().c_str(), stdout);
    return 0;
  }
  try {
    return run(parsed.settings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inventory: %s\n", e.what());
    return 255;
  }
}
