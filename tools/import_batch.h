#pragma once
// Writing the rows of an import once every row has passed its checks: the
// one place that changes the data file, so that the whole batch can become a
// single transaction of the record engine.
//
// Small batches go through ADD and PUT, one record at a time. Large ones
// write the slots directly (reusing deleted slots first, as ADD does, then
// appending the rest in large writes), set the header from the slots, and
// rebuild every key of the file in one pass (BUILD): far cheaper than a
// million single key insertions, each flushed. The
// file's change marker is on disk throughout, so a batch cut off in its
// middle leaves a file whose header and keys the next start repairs; the
// records written before the cut stay.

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

// From this many rows on, the slots are written directly and the keys rebuilt.
inline constexpr size_t kBulkImportRows = 500;

// Writes every row into the open data file of `file` (opened read-write
// through the record operations). Returns an empty string, or what went
// wrong; a stop of the record engine (storage::ProgramHalt) passes through.
std::string apply_import_batch(const storage::FileDef& file, const ImportBatch& batch,
                               size_t bulk_rows = kBulkImportRows);

}  // namespace tools
