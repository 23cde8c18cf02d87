#pragma once
// The "Program Halt" window and its four lines.

#include <array>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "storage/error_codes.h"
#include "storage/halt.h"

namespace sys {

using HaltLines = std::array<std::string, 4>;

// Line 1: the version text, the date (month/day/2-digit year) and the time
// (12-hour clock with AM/PM); line 2: the location; line 3: the error code
// and its text; line 4: the last operating-system error and its text.
// `internal_text` is the text of code 999.
HaltLines halt_lines(storage::ErrorCode code, std::string_view location, const platform::DateTime& now,
                     platform::OsError last_os_error, std::string_view internal_text);

// storage::halt()'s handler: shows the window with the lines, appends them
// to the diagnostic file and waits for a key on the way out.
void halt_handler(const storage::ProgramHalt& stop);

}  // namespace sys
