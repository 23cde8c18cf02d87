#pragma once
// `invtool exec`: runs a script of record operations (tools/script.h) on the
// installed file services and prints one line per operation, flushed as it
// is written:
//
//   <operation as written> => code=<ERROR_CODE>[ value=<n>][ FIELD=VALUE...]
//
// value= follows eof, bof, pointer and records; the record buffer's fields
// follow show and a next, previous or get that succeeded. A stop of the
// program prints `halt code=N text="TEXT"` instead of the operation's line;
// a script error prints `error line N: REASON`. Lines before either have run
// and printed.

#include <istream>
#include <ostream>

namespace tools {

inline constexpr int kExecOk = 0;
inline constexpr int kExecScriptError = 2;
// A commit refused because the batch would not fit one journal record.
inline constexpr int kExecBatchRefused = 3;
inline constexpr int kExecHalted = 255;

// Runs the script; returns the exit status: 0 (whatever codes the operations
// reported), 2 after a script error, 255 after a stop. Files left open are
// closed at the end, as at program end.
int exec_script(std::istream& in, std::ostream& out);

}  // namespace tools
