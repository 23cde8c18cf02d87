#pragma once
// What the fuzz targets share: a fresh record engine on in-memory files
// (fixed clock, silent halt handler) for one input, and a small set of data
// and key files built by the record engine itself, which the stored-files
// target damages one file at a time.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/memory_files.h"
#include "platform/services.h"
#include "storage/data_file.h"
#include "storage/halt.h"

namespace fuzz {

class FuzzWorld {
 public:
  FuzzWorld();
  ~FuzzWorld();
  FuzzWorld(const FuzzWorld&) = delete;
  FuzzWorld& operator=(const FuzzWorld&) = delete;

  platform::MemoryFiles files;

 private:
  platform::FixedClock clock_{platform::DateTime{2024, 3, 5, 14, 7, 9, 25}};
  platform::ServicesScope scope_;
  storage::HaltHandler previous_;
  storage::WaitHandler previous_wait_;
};

// Thrown when a file's header says another program is using it: the
// operator, asked to wait, ends the program instead.
struct GaveUpWaiting {};

// The journal the stored-files target may replace as well: it is replayed
// when its data file opens.
inline constexpr const char* kJournalName = "INVENTRY.DIRTY";

// The names of the files the stored-files target may replace, in the order
// its first input byte chooses them.
const std::vector<std::string>& stored_file_names();

// Bare file name -> bytes: the four data files with a few records each and
// all their key files, as the record engine writes them, and a journal of
// changes to INVENTRY.DAT that were cut off before they reached the files
// (kJournalName). Built once.
const std::map<std::string, std::vector<uint8_t>>& built_files();

}  // namespace fuzz
