#pragma once
// Finishing what a crash left in a journal before a command reads the data
// files on its own (check, dump, the stock reports, backup, restore and
// import's lookups read the files directly, not through the record engine).
//
// A run cut off by a crash may have changes that had returned in its
// journal (NAME.DIRTY) and not yet in the data and key files; the first
// program to hold the file for writing replays them (OPEN). So before
// reading a data file that has a journal beside it, the command opens it
// through the record engine as the program's start-up does: OPEN replays
// the journal, and when OPEN answers 46 (the journal asks for a rebuild or
// cannot be trusted) BUILD repairs the file and rebuilds its keys. Then
// the file is closed and read as usual.
//
// When another program holds the file for writing, the journal is that
// program's own and its changes are in the files: the file is read as it
// stands. When the file cannot be held for writing for another reason (a
// read-only disk or directory), the journal cannot be replayed here, and the
// command must not read files that may lack changes: it refuses.

#include <ostream>
#include <span>
#include <string>

#include "storage/catalogue.h"

namespace tools {

// Replays the journal of each data file in `files` that has one, in the
// installed file services. What it did goes to `notes`, one line per file.
// Returns an empty string, or why the files must not be read (the first
// journal that could not be replayed).
std::string replay_journals(std::span<const storage::FileDef* const> files, std::ostream& notes);

// Every data file of the catalogue.
inline std::span<const storage::FileDef* const> all_files() { return storage::FILES; }

}  // namespace tools
