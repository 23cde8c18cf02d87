#pragma once
// Checking a history file (history.h) against itself and its data file:
// every entry whole (length and checksum), sequence numbers from the
// header's base on without a gap, the index (when it describes this file)
// naming each record's newest entry, and each record's newest entry
// agreeing with the record on file. A disagreement with the data file is a
// warning (a change made with the history off leaves one); the rest are
// problems.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/catalogue.h"

namespace storage {

struct HistoryCheck {
  bool present = false;  // the file has a history file
  uint64_t entries = 0;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
  size_t unlisted_warnings = 0;  // beyond those listed
};

// Calls each(record number, record bytes) for every live record of the data
// file; returns "" or why the file cannot be read.
using LiveRecords = std::function<std::string(const std::function<void(uint32_t, const uint8_t*)>& each)>;

HistoryCheck check_history(const FileDef& file, const LiveRecords& live_records);

}  // namespace storage
