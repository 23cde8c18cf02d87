#pragma once
// The diagnostic file: each fatal error appends an entry to INVENTRY.ERR in
// the data directory (sys::kDiagnosticFileName). Plain text, lines ended
// by a line feed:
//
//   the four lines of the "Program Halt" window
//   At: <source file>:<line> in <function>   (the check that stopped)
//   Machine: <processor>; <operating system name, release and version>
//   Open files:
//     <full path of each open file, one a line>
//   <an empty line ending the entry>
//
// Without an open-files source (sys::set_open_files_source) the list
// headed "Open files:" holds the catalogue's data and key files that exist
// in the data directory.

#include <string>
#include <string_view>
#include <vector>

#include "sys/halt_window.h"

namespace sys {

// The text of one entry; without `raised_at` the entry has no "At:" line.
std::string diagnostic_entry(const HaltLines& lines, std::string_view raised_at, const std::string& machine,
                             const std::vector<std::string>& open_files);

// Appends an entry for the lines to the diagnostic file. A file that cannot
// be written is left as it is: the halt goes on regardless.
void append_diagnostic(const HaltLines& lines, std::string_view raised_at = {});

// Appends a note that is no halt (what a start-up repair mended): the line,
// then the empty line that ends every entry. Failures are ignored as above.
void append_note(const std::string& line);

}  // namespace sys
