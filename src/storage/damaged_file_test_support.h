#pragma once
// What the byte-flip test and the stored-files fuzz target do with a file
// that may be damaged: open it (rebuilding its keys when OPEN asks for
// that), walk every key both ways, read by record number, add, change and
// delete a record, and walk again. Stops propagate as ProgramHalt. Free of
// the test framework, so that the fuzz targets can use it.

#include <cstdint>

#include "storage/catalogue.h"
#include "storage/error_codes.h"
#include "storage/globals.h"
#include "storage/record_ops.h"

namespace storage::damaged_file {

// No walk of the small files these tests build takes more steps.
inline constexpr int kWalkLimit = 100000;

// The stops a damaged file may cause: the codes of a file the program
// cannot use. Any other stop is a fault.
inline bool is_expected_stop(ErrorCode code) {
  switch (code) {
    case kDataFileMismatch:          // the header does not match the declaration
    case kInvalidDataFile:           // a damaged data file
    case kInvalidKeyFile:            // a damaged key file
    case kRebuildKeys:               // a key file that disagrees with its data file
    case kInvalidRecordDeclaration:  // a data file that does not match its declaration
      return true;
    default:
      return false;
  }
}

// False when the walk did not end within kWalkLimit steps.
inline bool walk(int (*step)(const FileDef&), const FileDef& file) {
  for (int n = 0; step(file) == 0; ++n)
    if (n > kWalkLimit) return false;
  return true;
}

// A value for the file's first field: text, or a number for a numeric one.
inline void set_first_field(const FileDef& file, const char* text, double number) {
  Record& r = globals().record(file.id);
  const FieldDef& first = *file.fields[0];
  if (first.type == FieldType::kString)
    r.set_string(first, text);
  else
    r.set_decimal(first, number);
}

// False when a walk did not end.
inline bool read_and_change(const FileDef& file) {
  int opened = OPEN(file);
  if (opened == kRebuildKeys) {
    BUILD(file);
    opened = ERROR_CODE();
  }
  if (opened != 0) return true;
  for (const KeyDef* key : file.keys) {
    SET(*key);
    if (!walk(NEXT, file)) return false;
    SET(*key);
    if (!walk(PREVIOUS, file)) return false;
    (void)RECORDS(*key);
  }
  for (int32_t n = 0; n < 40; ++n) GET(file, n);
  CLEAR(file);
  set_first_field(file, "Added", 777);
  ADD(file);
  if (GET(file, 2) == 0) {
    set_first_field(file, "Changed", 778);
    PUT(file);
  }
  if (GET(file, 5) == 0) DELETE(file);
  for (const KeyDef* key : file.keys) {
    SET(*key);
    if (!walk(NEXT, file)) return false;
  }
  return true;
}

}  // namespace storage::damaged_file
