#pragma once
// Where a report reads its records from: a key of a data file, read in key
// order into the file's record buffer (storage::globals().record(...)).
// The report procedures read through the record operations; tests feed
// records of their own.

namespace report {

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Positions to the start of the key order (SET).
  virtual void set() = 0;
  // True when no record is left to read (EOF).
  virtual bool eof() = 0;
  // Reads the next record into the record buffer (NEXT).
  virtual void next() = 0;
};

}  // namespace report
