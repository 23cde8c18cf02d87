#include "storage/batch.h"

#include "storage/engine_support.h"

namespace storage {

void begin_batch() { engine().batch = true; }

void commit_batch() {
  if (!engine().batch) return;
  engine().batch = false;
  for (OpenFile& of : engine().files)
    if (of.is_open() && of.change->holding()) commit(of);
}

bool in_batch() { return engine().batch; }

void checkpoint_all() {
  for (OpenFile& of : engine().files) checkpoint(of);
}

void set_journal_limit(uint64_t bytes) { engine().journal_limit = bytes; }

}  // namespace storage
