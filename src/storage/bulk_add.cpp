#include "storage/bulk_add.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/services.h"
#include "storage/batch.h"
#include "storage/data_file.h"
#include "storage/engine_support.h"
#include "storage/file_ops.h"
#include "storage/history_log.h"

namespace storage {
namespace {

// Writes the records as slots from `first` on, through a second handle of
// the data file, in writes of about 1 MiB, and flushes them.
platform::OsError append_slots(DataFile& data, const uint8_t* records, size_t count, uint32_t first) {
  int error = 0;
  std::unique_ptr<platform::File> out =
      platform::services().files->open(data.path(), platform::Access::kReadWrite, error);
  if (!out) return as_os_error(error);
  const size_t length = data.def().record_length;
  const size_t slot = data.header().slot_length;
  const size_t per_chunk = std::max<size_t>(1, (size_t{1} << 20) / slot);
  std::vector<uint8_t> chunk(per_chunk * slot, 0);
  uint64_t at = data.header().data_offset + uint64_t{first - 1} * slot;
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(per_chunk, count - done);
    for (size_t i = 0; i < n; ++i) {
      uint8_t* p = chunk.data() + i * slot;
      p[0] = kSlotAdded;  // status, then a link of 0
      std::memset(p + 1, 0, kSlotPrefixLength - 1);
      std::memcpy(p + kSlotPrefixLength, records + (done + i) * length, length);
    }
    if (int e = out->write_at(at, chunk.data(), n * slot).error) return as_os_error(e);
    at += n * slot;
    done += n;
  }
  return as_os_error(out->flush());
}

}  // namespace

platform::OsError add_in_bulk(const FileDef& file, const uint8_t* records, size_t count) {
  if (count == 0) return platform::kOk;
  checkpoint_all();
  OpenFile& of = ensure_open(file, "ERROR IN ADD");
  DataFile& data = *of.data;
  if (data.read_only()) return platform::kAccessDenied;
  const uint32_t first = data.header().slot_count + 1;
  if (platform::OsError e = append_slots(data, records, count, first)) return e;
  // The point of no return: from here a cut-off run is finished by the next
  // start's repair.
  mark_changing(of, true);
  of.interrupted = true;
  {
    // One history entry names every record added, in a journal record of
    // its own: the next start replays it with the repair.
    Change change(of);
    log_change(of, HistoryOp::kAdd, first, {}, {}, static_cast<uint32_t>(count));
    change.done();
  }
  data.repair_header();
  data.flush();
  // Every key anew in one pass over the slots; BUILD then removes the journal.
  BUILD(file);
  return platform::kOk;
}

}  // namespace storage
