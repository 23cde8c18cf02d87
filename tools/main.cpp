// invtool: scripted record operations, a consistency check, CSV dump and
// import, stock reports, backup and restore over the data files in a
// directory (tools/command.h).
#include <cstdlib>
#include <iostream>
#include <optional>

#include "platform/cached_files.h"
#include "platform/clock.h"
#include "platform/posix/login_name.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/services.h"
#include "storage/history.h"
#include "storage/os_error_words.h"
#include "tools/command.h"
#include "tools/local_conventions.h"

int main(int argc, char** argv) {
  std::string error;
  std::optional<tools::Options> options = tools::parse_command_line({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "invtool: " << error << "\n" << tools::usage();
    return tools::kUsageError;
  }
  if (options->help) {
    std::cout << tools::usage();
    return 0;
  }
  options->terminal = platform::standard_input_is_terminal();
  // Who makes the changes of this run, for the history beside each data file.
  if (const char* v = std::getenv("INV_NO_HISTORY"); v && *v && std::string(v) != "0")
    options->no_history = true;
  storage::set_history_user(platform::login_name());
  std::string command = "invtool " + options->command;
  for (const std::string& word : options->words) command += " " + word;
  storage::set_history_command(command);
  platform::PosixFiles disk(options->dir);
  std::string problem;
  const std::optional<platform::Conventions> conventions =
      tools::tool_conventions(options->conventions, disk, problem);
  if (!conventions) {
    std::cerr << "invtool: " << problem << "\n";
    return tools::kUsageError;
  }
  platform::CachedFiles files(disk, options->cache_bytes);
  std::optional<platform::PosixFiles> backup_dir;
  if (options->command == "backup" || options->command == "restore") {
    const std::string& dir = options->words[0];
    // A backup makes its directory (one level), as other backup tools do.
    if (options->command == "backup")
      if (int e = platform::make_directory(dir)) {
        std::cerr << "invtool: backup: " << dir << ": cannot be created: " << storage::os_error_words(e)
                  << "\n";
        return 1;
      }
    options->backup_dir = &backup_dir.emplace(dir);
  }
  platform::SystemClock system_clock;
  platform::FixedClock fixed_clock(options->fixed_clock.value_or(platform::DateTime{}));
  platform::Services services;
  services.files = &files;
  services.clock = options->fixed_clock ? static_cast<platform::Clock*>(&fixed_clock) : &system_clock;
  services.conventions = &*conventions;
  platform::ServicesScope scope(services);
  return tools::run_command(*options, std::cin, std::cout, std::cerr);
}
