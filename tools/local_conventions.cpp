/*
 * Works out invtool's conventions from its switches, the environment and the settings file, then
 * turns numbers between plain point-decimal text and the installed decimal character.
 */
#include "tools/local_conventions.h"

#include <cstdlib>

namespace tools {

std::optional<platform::Conventions> tool_conventions(const platform::GivenConventions& switches,
                                                      platform::Files& files, std::string& error) {
  platform::GivenConventions given;
  platform::take_environment(given, [](const char* name) -> std::optional<std::string> {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
  });
  // The switches are applied after the environment, so a switch overrides the same setting taken
  // from the environment.
  platform::take_over(given, switches);
  return platform::load_conventions(given, files, error);
}

std::string local_number(std::string text) {
  const char decimal = platform::conventions().decimal;
  // Only points are replaced: "-12.50" becomes "-12,50".
  if (decimal != '.')
    for (char& c : text)
      if (c == '.') c = decimal;
  return text;
}

std::string with_local_decimal(std::string_view cell,
                               const std::function<std::string(std::string_view number)>& judge) {
  const char decimal = platform::conventions().decimal;
  if (decimal == '.') return judge(cell);
  // Under a decimal comma, any point is refused without judging, both "12.50" and "1.234,50".
  if (cell.find('.') != std::string_view::npos)
    return "not a number: " + std::string(cell) +
           " (the decimal character is a comma, and numbers are written without grouping)";
  std::string number(cell);
  for (char& c : number)
    if (c == decimal) c = '.';
  std::string problem = judge(number);
  // The message is changed to show the cell as written: "more than 2 decimal places: 1.234"
  // becomes "... 1,234". An empty number is skipped because find("") would match at 0.
  if (const size_t at = problem.find(number); !number.empty() && at != std::string::npos)
    problem.replace(at, number.size(), cell);
  return problem;
}

}  // namespace tools
