#pragma once
// Writing the rows of an import once every row has passed its checks: the
// one place that changes the data file, so that the whole import becomes a
// single transaction of the record engine.
//
// Either way the import is all or nothing: after a crash the file holds
// every row of it or none.
//
// Small imports, and any import that replaces records, go through ADD and
// PUT as one atomic batch of the record engine (storage/batch.h). Large
// imports of new records only go in as one bulk addition
// (storage/bulk_add.h): the slots written after the last one, then every
// key rebuilt in one pass, far cheaper than a million single key
// insertions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/catalogue.h"

namespace tools {

// Rows of one data file, ready to be written.
struct ImportBatch {
  std::vector<uint8_t> records;   // record bytes back to back
  std::vector<uint32_t> replace;  // per row: the record it replaces, 0 = add
  size_t size() const { return replace.size(); }
};

// From this many new rows on, the records go in as one bulk addition.
inline constexpr size_t kBulkImportRows = 500;

// Writes every row into the open data file of `file` (opened read-write
// through the record operations). Returns an empty string, or what went
// wrong; a stop of the record engine (storage::ProgramHalt) passes through.
std::string apply_import_batch(const storage::FileDef& file, const ImportBatch& batch,
                               size_t bulk_rows = kBulkImportRows);

}  // namespace tools
