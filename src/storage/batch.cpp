/*
 * Ends a batch by handing each changed file's held writes to commit or, when any file's share
 * would overflow a journal record, closing every changed file instead; also sets the journal
 * limits, capped at their most.
 */
#include "storage/batch.h"

#include <algorithm>
#include <vector>

#include "storage/engine_support.h"
#include "storage/journal.h"

namespace storage {

void begin_batch() { engine().batch = true; }

bool commit_batch() {
  if (!engine().batch) return true;
  // Cleared before anything is written, so a refused batch is over as well.
  engine().batch = false;
  // Every file's share is taken and measured before any is written, so
  // that a refusal writes nothing of the batch.
  std::vector<std::vector<WriteRange>> shares(engine().files.size());
  bool fits = true;
  for (size_t i = 0; i < shares.size(); ++i) {
    OpenFile& of = engine().files[i];
    if (!of.is_open() || !of.change->holding()) continue;
    shares[i] = of.change->take();
    fits = fits && journal_record_length(shares[i]) <= engine().journal_record_limit;
  }
  for (size_t i = 0; i < shares.size(); ++i) {
    OpenFile& of = engine().files[i];
    // fits is settled for all files before the first commit; on refusal only files that held a
    // share are closed.
    if (fits)
      commit(of, std::move(shares[i]));
    else if (!shares[i].empty())
      close_file(of);
  }
  return fits;
}

bool in_batch() { return engine().batch; }

void checkpoint_all() {
  for (OpenFile& of : engine().files) checkpoint(of);
}

void set_journal_limit(uint64_t bytes) { engine().journal_limit = std::min(bytes, kJournalLimitMost); }

void set_journal_record_limit(uint64_t bytes) {
  engine().journal_record_limit = std::min(bytes, kJournalRecordLimit);
}

}  // namespace storage
