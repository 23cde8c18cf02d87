#pragma once
// The local conventions invtool works with, and what they change in its
// CSV and reports. They come from its switches, else the environment, else
// the settings file of the data directory (platform/convention_settings.h),
// the same file the program reads.
//
// Numbers in CSV (dump, import, the stock reports' --csv) and in the stock
// reports' text take the decimal character; they carry no grouping
// character. A dump's cell with a decimal comma is quoted ("12,50"), as
// every cell holding a comma is, so the CSV stays comma-separated; import
// takes the cell quoted or not, and refuses a number written with a point
// under a decimal comma instead of guessing what it means. Dates in CSV stay
// YYYY-MM-DD under every date order: that form cannot be misread, and a
// dump imports under any setting.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/convention_settings.h"
#include "platform/conventions.h"
#include "platform/files.h"

namespace tools {

// Resolves the conventions of invtool's switches, the environment and the
// settings file of `files`' directory; nullopt with `error` set when a
// setting is refused.
std::optional<platform::Conventions> tool_conventions(const platform::GivenConventions& switches,
                                                      platform::Files& files, std::string& error);

// A number's plain decimal text ("-12.50") with the installed decimal
// character ("-12,50").
std::string local_number(std::string text);

// Runs `judge`, which reads a number written with a point, on a CSV cell
// written with the installed decimal character, and returns what it
// returns; its message shows the cell as written. Under a decimal comma a
// cell with a point is refused without judging.
std::string with_local_decimal(std::string_view cell,
                               const std::function<std::string(std::string_view number)>& judge);

}  // namespace tools
