#include "storage/write_refusal.h"

#include "storage/engine_state.h"

namespace storage {

platform::OsError write_refusal(const FileDef& file) {
  const OpenFile& of = engine().file(file.id);
  if (!of.is_open() || !of.data->read_only()) return platform::kOk;
  return static_cast<platform::OsError>(of.data->write_refusal());
}

}  // namespace storage
