// The inventory program: reads its command line, then runs the start-up
// procedure. A fatal stop ends it with exit code 255.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "storage/halt.h"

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

}  // namespace

int main(int argc, char** argv) {
  app::ParseResult parsed = app::parse_command_line(std::vector<std::string>(argv + 1, argv + argc), environment());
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
    std::puts("inventory 0.1");
    return 0;
  }
  try {
    return 0;
  } catch (const storage::ProgramHalt&) {
    return 255;
  }
}
