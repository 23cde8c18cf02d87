#include "tools/import_batch.h"

#include <algorithm>
#include <cstring>

#include "platform/services.h"
#include "storage/batch.h"
#include "storage/bulk_add.h"
#include "storage/file_name.h"
#include "storage/globals.h"
#include "storage/os_error_words.h"
#include "storage/record_ops.h"

namespace tools {
namespace {

// Every row through ADD or PUT, as one atomic batch: after a crash the file
// holds all of the rows or none of them. A batch that is not committed is
// dropped when the file closes.
std::string apply_one_by_one(const storage::FileDef& file, const ImportBatch& batch) {
  storage::Record& buffer = storage::globals().record(file.id);
  const size_t length = file.record_length;
  storage::begin_batch();
  for (size_t i = 0; i < batch.size(); ++i) {
    const uint8_t* bytes = batch.records.data() + i * length;
    if (batch.replace[i] != 0 && storage::GET(file, static_cast<int32_t>(batch.replace[i])) != 0)
      return "record " + std::to_string(batch.replace[i]) + " to replace cannot be read";
    std::memcpy(buffer.bytes().data(), bytes, length);
    int code = batch.replace[i] != 0 ? storage::PUT(file) : storage::ADD(file);
    if (code != storage::kNoError)
      return "row " + std::to_string(i + 1) + " refused: " + std::string(storage::ERROR_TEXT()) + " (" +
             std::to_string(code) + ")";
  }
  if (!storage::commit_batch())
    return "the rows are too many for one atomic batch (its journal record would pass 4 GiB); nothing was "
           "written: import them in parts";
  return {};
}

}  // namespace

std::string apply_import_batch(const storage::FileDef& file, const ImportBatch& batch, size_t bulk_rows) {
  if (batch.size() == 0) return {};
  const bool all_new = std::all_of(batch.replace.begin(), batch.replace.end(), [](auto r) { return r == 0; });
  if (batch.size() < bulk_rows || !all_new) return apply_one_by_one(file, batch);
  if (platform::OsError e = storage::add_in_bulk(file, batch.records.data(), batch.size()))
    return platform::services().files->full_path(storage::data_file_name(file)) +
           ": the records cannot be written: " + storage::os_error_words(e);
  return {};
}

}  // namespace tools
