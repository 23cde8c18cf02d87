#pragma once
// Opening a data file through the record engine for a command that changes
// it (import, the stock movements, undo). OPEN replays a journal a crash
// left; when it answers 46 the file is repaired and its keys rebuilt as the
// program's start-up does.

#include <functional>
#include <ostream>
#include <string>

#include "storage/catalogue.h"

namespace tools {

// Opens `file` for writing. Returns an empty string, or why it cannot be
// written (held by another program, a read-only disk, a damaged file).
// `missing` is set when the file does not exist yet; it is then left
// closed for the caller to create when it has something to write.
std::string open_for_change(const storage::FileDef& file, bool& missing);

// Runs `body`, a command that works through the record engine, and closes
// every file afterwards. A stop of the engine (a damaged file, a refused
// write) is told on `err` as "invtool: stopped: TEXT (code N)" and gives
// status 255; otherwise the status is what `body` returns.
int with_record_engine(std::ostream& err, const std::function<int()>& body);

}  // namespace tools
