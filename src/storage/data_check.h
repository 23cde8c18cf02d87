#pragma once
// A checker for data files. It reads the file without trusting it
// (data_scan.h) and reports every broken invariant, by number and place;
// it never writes, never stops the program and never prints, so it can be
// pointed at any file.
//
// The invariants of a data file:
//  Header
//   1 The file's length and its header's 85 bytes can be read, the header
//     starts with the signature 0x3343, and every slot the length holds can
//     be read.
//   2 Slot length = declared record length + 5 and data offset = the
//     declared one, and the file holds the field and key tables before it.
//     (When 1 or 2 fails, nothing else is checked.)
//   3 The fields a change never writes hold what a fresh file of the
//     declaration holds: attribute word, numbers of keys, fields, pictures
//     and arrays, record name, memo file name, file and record prefix, memo
//     settings, the reserved field and the check word.
//   4 The field and key tables are the declaration's, byte for byte.
//   5 Length = data offset + slot count x slot length: every slot the
//     header counts is in the file, and nothing follows the last.
//  Slots
//   6 Every status byte is one this program writes: 0x01 (added), perhaps
//     with 0x04 (rewritten) and 0x10 (deleted).
//   7 The deleted count is the number of deleted slots.
//   8 The highest record number in use is the highest live slot (0: none).
//   9 The lowest record number in use is the lowest live slot (0: none).
//  Free chain (from the header's first slot through the links)
//  10 Every link lies in 1..slot count.
//  11 Every slot on it is deleted.
//  12 No slot is on it twice (the chain ends).
//  13 Every deleted slot is on it.
//  Records
//  14 Every DECIMAL field of a live record is packed as stored: sign
//     nibble 0 or 8, digits 0-9, an unused last nibble 0, no negative zero.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"

namespace storage {

struct DataProblem {
  int invariant = 0;  // its number in the list above
  uint32_t slot = 0;  // the slot it concerns; 0 for the header, tables, length and counts
  std::string text;   // what was found, as a report line
  bool operator==(const DataProblem&) const = default;
};

struct DataCheck {
  bool slots_checked = false;  // false when invariant 1 or 2 failed: only that problem is listed
  uint32_t slot_count = 0;     // the header's
  uint32_t live = 0;           // live and deleted slots found in the file
  uint32_t deleted = 0;
  uint64_t problem_count = 0;         // all problems found
  std::vector<DataProblem> problems;  // the first `limit` of them, in the order found
};

// Called for each live slot, in slot order, with its record bytes.
using LiveRecordVisitor = std::function<void(uint32_t number, const uint8_t* record)>;

// Checks the data file `file` of `def` (opened read-only). At most `limit`
// problems are listed; all are counted. `each_live`, when given, sees every
// live record, so that a caller can compare the key files with them without
// reading the slots again.
DataCheck check_data_file(platform::File& file, const FileDef& def, size_t limit = 50,
                          const LiveRecordVisitor& each_live = {});

}  // namespace storage
