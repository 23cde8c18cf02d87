#include "tools/import_batch.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/files.h"
#include "platform/services.h"
#include "storage/batch.h"
#include "storage/data_file.h"
#include "storage/engine_support.h"
#include "storage/globals.h"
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

// Writes rows as new slots after the last one, in large writes through a
// second handle of the data file; the caller then sets the header.
std::string append_slots(const storage::FileDef& file, const ImportBatch& batch,
                         const std::vector<size_t>& rows, uint32_t first) {
  storage::DataFile& data = *storage::engine().file(file.id).data;
  int error = 0;
  std::unique_ptr<platform::File> out =
      platform::services().files->open(data.path(), platform::Access::kReadWrite, error);
  if (!out) return data.path() + ": cannot be opened for writing (error " + std::to_string(error) + ")";
  const size_t length = file.record_length;
  const size_t slot = data.header().slot_length;
  const size_t per_chunk = std::max<size_t>(1, (size_t{1} << 20) / slot);
  std::vector<uint8_t> chunk(per_chunk * slot, 0);
  uint64_t at = data.header().data_offset + uint64_t{first - 1} * slot;
  for (size_t done = 0; done < rows.size();) {
    const size_t count = std::min(per_chunk, rows.size() - done);
    for (size_t i = 0; i < count; ++i) {
      uint8_t* p = chunk.data() + i * slot;
      p[0] = storage::kSlotAdded;  // status, then a link of 0
      std::memset(p + 1, 0, storage::kSlotPrefixLength - 1);
      std::memcpy(p + storage::kSlotPrefixLength, batch.records.data() + rows[done + i] * length, length);
    }
    platform::IoResult r = out->write_at(at, chunk.data(), count * slot);
    if (r.error) return data.path() + ": cannot be written (error " + std::to_string(r.error) + ")";
    at += count * slot;
    done += count;
  }
  if (int e = out->flush()) return data.path() + ": cannot be flushed (error " + std::to_string(e) + ")";
  return {};
}

// Rows that are all new records, in large writes after the last slot. The
// slots are written and flushed first, behind the header, where no reader
// counts them; the import becomes part of the file only when a journal that
// asks for a rebuild is on the disk, after which the header is set from the
// slots and the keys are built anew. Cut off before that point the file is
// as it was; after it, the next start repairs and re-keys it with every row.
// (Deleted slots are not reused: the rows go after the last slot.)
std::string apply_in_bulk(const storage::FileDef& file, const ImportBatch& batch) {
  storage::checkpoint_all();
  storage::OpenFile& of = storage::engine().file(file.id);
  storage::DataFile& data = *of.data;
  std::vector<size_t> rows(batch.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  std::string problem = append_slots(file, batch, rows, data.header().slot_count + 1);
  if (!problem.empty()) return problem;
  // The point of no return: from here a cut-off run is finished by the next
  // start's repair.
  storage::mark_changing(of, true);
  of.interrupted = true;
  data.repair_header();
  data.flush();
  // Every key anew in one pass over the slots; BUILD then removes the journal.
  storage::BUILD(file);
  return {};
}

}  // namespace

std::string apply_import_batch(const storage::FileDef& file, const ImportBatch& batch, size_t bulk_rows) {
  if (batch.size() == 0) return {};
  const bool all_new = std::all_of(batch.replace.begin(), batch.replace.end(), [](auto r) { return r == 0; });
  return batch.size() >= bulk_rows && all_new ? apply_in_bulk(file, batch) : apply_one_by_one(file, batch);
}

}  // namespace tools
