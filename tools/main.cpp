// invtool: scripted record operations, a consistency check and a CSV dump
// over the data files in a directory (tools/command.h).
#include <iostream>
#include <optional>

#include "platform/cached_files.h"
#include "platform/clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/services.h"
#include "tools/command.h"

int main(int argc, char** argv) {
  std::string error;
  std::optional<tools::Options> options = tools::parse_command_line({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "invtool: " << error << "\n" << tools::usage();
    return tools::kUsageError;
  }
  platform::PosixFiles disk(options->dir);
  platform::CachedFiles files(disk, options->cache_bytes);
  platform::SystemClock system_clock;
  platform::FixedClock fixed_clock(options->fixed_clock.value_or(platform::DateTime{}));
  platform::Services services;
  services.files = &files;
  services.clock = options->fixed_clock ? static_cast<platform::Clock*>(&fixed_clock) : &system_clock;
  platform::ServicesScope scope(services);
  return tools::run_command(*options, std::cin, std::cout, std::cerr);
}
