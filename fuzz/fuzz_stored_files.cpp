// Damaged data and key files and journals: the first input byte picks one
// of the files the record engine built (fuzz_world.h), the rest of the
// input takes its place. Only a picked journal is laid beside the files; it
// is replayed (or refused, and the keys rebuilt) when its data file opens. The checker of `invtool check`
// reads them all; then the owning data file is opened (its keys rebuilt when it asks for that), walked in
// every key order both ways, read by record number and changed a little. A damaged file may stop the program
// with the codes of a file it cannot use (storage/damaged_file_test_support.h); any other stop, a crash, a
// read out of bounds or a walk that does not end is a fault. A header that says another program uses the file
// makes the program wait; the fuzzer gives up at once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz_world.h"
#include "storage/catalogue.h"
#include "storage/damaged_file_test_support.h"
#include "tools/check.h"

namespace {

using namespace storage;

const FileDef& owner_of(const std::string& name) {
  for (const FileDef* f : FILES)
    if (name.starts_with(f->name)) return *f;
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto& names = fuzz::stored_file_names();
  const std::string& damaged = names[data[0] % names.size()];
  const auto& built = fuzz::built_files();

  fuzz::FuzzWorld world;
  for (const auto& [name, bytes] : built)
    if (name != fuzz::kJournalName) world.files.bytes("/mem/" + name) = bytes;
  world.files.bytes("/mem/" + damaged).assign(data + 1, data + size);

  std::ostringstream report;
  tools::check_files(report);  // read-only; never stops

  try {
    if (!damaged_file::read_and_change(owner_of(damaged))) __builtin_trap();  // an endless walk
    close_all();
  } catch (const ProgramHalt& stop) {
    if (!damaged_file::is_expected_stop(stop.code)) {
      std::fprintf(stderr, "unexpected stop %d %s on damaged %s\n", stop.code, stop.text.c_str(),
                   damaged.c_str());
      __builtin_trap();
    }
  } catch (const fuzz::GaveUpWaiting&) {
    // The header's "in use" bits: the program waits, and here gives up.
  }
  return 0;
}
