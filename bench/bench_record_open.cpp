// OPEN of a data file with 1,000,000 records (LOCATION.DAT and its key), and
// reading it in key order. OPEN reads the headers and the key root only, so
// its time does not grow with the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/posix/posix_files.h"
#include "platform/services.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/record_ops.h"

namespace {

// Both the slot count written into the header and the modulus of the key values.
constexpr uint32_t kRecords = 1000000;

struct World {
  std::string dir;
  platform::FixedClock clock;
  std::unique_ptr<platform::PosixFiles> files;
  std::unique_ptr<platform::ServicesScope> scope;

  // Built on the first call to world(), inside the first benchmark to run but before its timed
  // loop; the services scope stays installed for the life of the process.
  World() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_open_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    files = std::make_unique<platform::PosixFiles>(dir);
    platform::Services s;
    s.files = files.get();
    s.clock = &clock;
    scope = std::make_unique<platform::ServicesScope>(s);
    build_file();
  }
  // Engine state is reset while the file services are still installed; then the scope is dropped
  // and the directory removed.
  ~World() {
    storage::reset_engine();
    scope.reset();
    std::filesystem::remove_all(dir);
  }

  // Writes the slots directly, sets the header's counts, then rebuilds the key.
  void build_file() {
    using namespace storage;
    // CREATE lays down an empty file; close_all releases it so the slots can be written straight
    // through the file adapter.
    if (CREATE(LOCATION) != 0) std::abort();
    close_all();
    const std::string path = dir + "/LOCATION.DAT";
    const uint32_t slot = LOCATION.record_length + kSlotPrefixLength;
    // One batch of 10,000 slots is reused 100 times; the space fill pads each record past its
    // 20-byte location text.
    std::vector<uint8_t> block(size_t{slot} * 10000, ' ');
    int error = 0;
    auto file = files->open(path, platform::Access::kReadWrite, error);
    const uint64_t offset = data_offset(LOCATION);
    for (uint32_t first = 0; first < kRecords; first += 10000) {
      for (uint32_t i = 0; i < 10000; ++i) {
        uint8_t* s = block.data() + size_t{i} * slot;
        std::memset(s, 0, kSlotPrefixLength);
        s[0] = kSlotAdded;
        char text[21];
        std::snprintf(text, sizeof text, "LOC%017u",
                      static_cast<unsigned>((uint64_t{first} + i) * 7919 % kRecords));
        std::memcpy(s + kSlotPrefixLength, text, 20);
      }
      file->write_at(offset + uint64_t{first} * slot, block.data(), block.size());
    }
    uint8_t counts[4];
    // Writes a 32-bit count low byte first.
    auto put = [&](uint64_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) counts[i] = static_cast<uint8_t>(v >> (8 * i));
      file->write_at(at, counts, 4);
    };
    put(5, kRecords);   // slots
    put(25, kRecords);  // highest
    put(29, 1);         // lowest
    // The adapter's file is closed before BUILD reads the slots and lays down the key; everything
    // is then closed so each benchmark opens the file itself.
    file.reset();
    BUILD(LOCATION);
    close_all();
  }
};

World& world() {
  static World w;
  return w;
}

void BM_OpenMillionRecords(benchmark::State& state) {
  world();
  for (auto _ : state) {
    // Each iteration is a full OPEN and CLOSE, so the figure covers both.
    if (storage::OPEN(storage::LOCATION) != 0) state.SkipWithError("OPEN failed");
    storage::CLOSE(storage::LOCATION);
  }
}
BENCHMARK(BM_OpenMillionRecords)->Unit(benchmark::kMicrosecond);

void BM_NextThousandInKeyOrder(benchmark::State& state) {
  world();
  storage::OPEN(storage::LOCATION);
  for (auto _ : state) {
    // SET is called again each iteration before the thousand NEXT calls; DoNotOptimize keeps each
    // result live.
    storage::SET(storage::LOC_LOCATE);
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(storage::NEXT(storage::LOCATION));
  }
  storage::CLOSE(storage::LOCATION);
}
BENCHMARK(BM_NextThousandInKeyOrder)->Unit(benchmark::kMicrosecond);

void BM_GetByKey(benchmark::State& state) {
  world();
  storage::OPEN(storage::LOCATION);
  uint32_t n = 0;
  for (auto _ : state) {
    char text[21];
    // 104729 also shares no factor with 1,000,000, so every probe names a value build_file wrote,
    // and successive probes differ by 104,729 in value.
    std::snprintf(text, sizeof text, "LOC%017u", static_cast<unsigned>(uint64_t{n++} * 104729 % kRecords));
    storage::globals().record(storage::FileId::kLocation).set_string(storage::LOC_LOCATION, text);
    if (storage::GET(storage::LOCATION, storage::LOC_LOCATE) != 0) state.SkipWithError("GET failed");
  }
  storage::CLOSE(storage::LOCATION);
}
BENCHMARK(BM_GetByKey)->Unit(benchmark::kMicrosecond);

// One durable ADD to INVENTRY.DAT (data file and four key files flushed).
void BM_DurableAdd(benchmark::State& state) {
  world();
  if (storage::CREATE(storage::INVENTRY) != 0) state.SkipWithError("CREATE failed");
  storage::Record& rec = storage::globals().record(storage::FileId::kInventory);
  long n = 0;
  for (auto _ : state) {
    ++n;
    rec.set_decimal(storage::INV_PRODUCT_NO, static_cast<double>(n));
    rec.set_string(storage::INV_PROD_DESC1, "ITEM " + std::to_string(n * 7 % 1000));
    rec.set_string(storage::INV_CATEGORY, "CAT " + std::to_string(n % 13));
    rec.set_string(storage::INV_LOCATION, "SHELF " + std::to_string(n % 31));
    if (storage::ADD(storage::INVENTRY) != 0) state.SkipWithError("ADD failed");
  }
  storage::CLOSE(storage::INVENTRY);
}
BENCHMARK(BM_DurableAdd)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
