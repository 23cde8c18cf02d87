#pragma once
// Waiting for a data file whose header asks its opener to wait (the record
// engine's wait handler, installed by sys::install()). Each round shows
// "FILE IN USE - WAITING FOR <file name>" centred on the bottom row, black
// on light gray like the start-up's rebuild message, and waits about one
// second, answering Ctrl-Break at once with the "Program Stop" window (Esc
// there ends the program, Enter waits on). When the wait is over the row is
// put back as it was.

#include <string>

namespace sys {

void wait_for_file(const std::string& path, bool waiting);

}  // namespace sys
