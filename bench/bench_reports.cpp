// The reports over a million products.
//
// PRT_PRODNO/engine: the whole procedure as the operator runs it (the
// printer-ready prompt answered with Enter, then SET and NEXT over INVENTRY.K01
// and INVENTRY.DAT in a temporary directory through the real file adapter,
// formatting and printing), with the printer dropping the bytes.
// The in-memory variants hand prepared records to the report bodies, so that
// the difference shows what the record reads cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "inventory_generator.h"
#include "platform/cached_files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/posix/posix_files.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "platform/virtual_terminal.h"
#include "report/locate_report.h"
#include "report/print_engine.h"
#include "report/procedures.h"
#include "report/prodno_report.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/journal.h"
#include "storage/record.h"
#include "storage/record_ops.h"

namespace {

constexpr uint32_t kProducts = 1000000;

// Counts the bytes and drops them.
class NullPrinter : public platform::Printer {
 public:
  platform::WriteResult write(std::string_view bytes) override {
    total += bytes.size();
    return {bytes.size(), std::nullopt};
  }
  std::optional<platform::DeviceFailure> finish() override { return std::nullopt; }
  size_t total = 0;
};

// ---- records from memory ------------------------------------------------------------

// Copies prepared record images into the inventory buffer.
class MemorySource : public report::RecordSource {
 public:
  explicit MemorySource(const std::vector<std::vector<uint8_t>>& records) : records_(records) {}
  void set() override { next_ = 0; }
  bool eof() override { return next_ >= records_.size(); }
  void next() override {
    auto bytes = storage::globals().record(storage::FileId::kInventory).bytes();
    std::memcpy(bytes.data(), records_[next_++].data(), bytes.size());
  }

 private:
  const std::vector<std::vector<uint8_t>>& records_;
  size_t next_ = 0;
};

std::vector<std::vector<uint8_t>> make_products(int count) {
  std::vector<std::vector<uint8_t>> list;
  storage::Record r(storage::INVENTRY);
  for (int k = 0; k < count; ++k) {
    r.clear();
    r.set_decimal(storage::INV_PRODUCT_NO, k + 1);
    r.set_string(storage::INV_PROD_DESC1, "GENERAL PURPOSE WIDGET");
    r.set_decimal(storage::INV_QUANTITY, k % 1000);
    r.set_decimal(storage::INV_PURCH_PRICE, (k % 100000) / 100.0 + 0.99);
    r.set_string(storage::INV_LOCATION, "AISLE 7");
    list.emplace_back(r.bytes().begin(), r.bytes().end());
  }
  return list;
}

template <void (*Print)(report::RecordSource&)>
void BM_ReportFromMemory(benchmark::State& state) {
  const auto products = make_products(static_cast<int>(state.range(0)));
  NullPrinter printer;
  platform::FixedClock clock({1989, 10, 5});
  platform::Services services;
  services.printer = &printer;
  services.clock = &clock;
  platform::ServicesScope scope(services);
  for (auto _ : state) {
    MemorySource source(products);
    Print(source);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes"] = static_cast<double>(printer.total) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ReportFromMemory<report::print_prodno>)
    ->Name("PRT_PRODNO/memory")
    ->Arg(kProducts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportFromMemory<report::print_locate>)
    ->Name("PRT_LOCATE/memory")
    ->Arg(kProducts)
    ->Unit(benchmark::kMillisecond);

// ---- records through the record engine ---------------------------------------------

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_reports: %s\n", what.c_str());
  std::exit(1);
}

// A temporary directory holding INVENTRY.DAT with the generated products and
// its four key files, built as the program's start-up does after a crash:
// the slots are written straight into a freshly created file beside a change
// marker, so OPEN asks for BUILD, which sets the header from the slots and
// builds the keys.
class InventoryOnDisk {
 public:
  InventoryOnDisk() {
    char pattern[] = "/tmp/bench_reports_XXXXXX";
    if (!::mkdtemp(pattern)) fail("cannot make a directory under /tmp");
    dir_ = pattern;
    disk_ = std::make_unique<platform::PosixFiles>(dir_);
    // The read cache as the program installs it (INV_CACHE: megabytes, 0 for none).
    files_ = std::make_unique<platform::CachedFiles>(*disk_, bench::cache_budget());
    platform::Services services;
    services.files = files_.get();
    services.clock = &clock_;
    platform::ServicesScope scope(services);

    if (storage::CREATE(storage::INVENTRY) != 0) fail("CREATE INVENTRY");
    storage::CLOSE(storage::INVENTRY);
    const std::string path = files_->full_path("INVENTRY.DAT");
    int error = 0;
    auto file = files_->open(path, platform::Access::kReadWrite, error);
    if (!file) fail("open " + path);
    const size_t slot = storage::INVENTRY.record_length + storage::kSlotPrefixLength;
    constexpr uint32_t kChunk = 8192;
    std::vector<uint8_t> block(kChunk * slot);
    bench::InventoryGenerator generator;
    for (uint32_t first = 1; first <= kProducts; first += kChunk) {
      const uint32_t n = std::min(kChunk, kProducts - first + 1);
      for (uint32_t i = 0; i < n; ++i) {
        uint8_t* s = block.data() + i * slot;
        std::memset(s, 0, storage::kSlotPrefixLength);
        s[0] = storage::kSlotAdded;
        const std::vector<uint8_t> record = generator.record(first + i);
        std::memcpy(s + storage::kSlotPrefixLength, record.data(), record.size());
      }
      const uint64_t at = storage::data_offset(storage::INVENTRY) + uint64_t{first - 1} * slot;
      if (file->write_at(at, block.data(), n * slot).error) fail("write " + path);
    }
    file.reset();
    // A journal that asks for a rebuild: BUILD then sets the header from the
    // slots and keys them.
    auto journal = files_->open(storage::marker_path(path), platform::Access::kCreate, error);
    const std::vector<uint8_t> header = storage::encode_journal_header(
        storage::JournalHeader{storage::kJournalVersion, storage::kJournalRekey, 1});
    if (!journal || journal->write_at(0, header.data(), header.size()).error) fail("marker");
    journal.reset();
    if (storage::OPEN(storage::INVENTRY) != 46) fail("OPEN did not ask for BUILD");
    storage::BUILD(storage::INVENTRY);
    if (storage::ERROR_CODE() != storage::kNoError) fail("BUILD");
    if (storage::RECORDS(storage::INV_PROD_NO) != kProducts) fail("product count");
  }
  ~InventoryOnDisk() {
    storage::reset_engine();
    std::filesystem::remove_all(dir_);
  }
  platform::Files& files() { return *files_; }

 private:
  std::string dir_;
  std::unique_ptr<platform::PosixFiles> disk_;
  std::unique_ptr<platform::CachedFiles> files_;
  platform::FixedClock clock_{{1989, 10, 5}};
};

// Built once for the benchmarks below; removed at exit.
InventoryOnDisk& inventory_on_disk() {
  static InventoryOnDisk inventory;
  return inventory;
}

void BM_PrtProdnoOverTheRecordEngine(benchmark::State& state) {
  InventoryOnDisk& inventory = inventory_on_disk();
  NullPrinter printer;
  platform::FixedClock clock({1989, 10, 5});
  platform::VirtualTerminal terminal;
  platform::ScriptedKeyboard keyboard;
  platform::RecordingSpeaker speaker;
  platform::Services services;
  services.files = &inventory.files();
  services.clock = &clock;
  services.terminal = &terminal;
  services.keyboard = &keyboard;
  services.speaker = &speaker;
  services.printer = &printer;
  platform::ServicesScope scope(services);
  screen::ScreenScope screen;
  for (auto _ : state) {
    keyboard.add({screen::keys::kEnter});  // the printer-ready prompt
    report::PRT_PRODNO();
  }
  state.SetItemsProcessed(state.iterations() * kProducts);
  state.counters["bytes"] = static_cast<double>(printer.total) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_PrtProdnoOverTheRecordEngine)
    ->Name("PRT_PRODNO/engine")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The record reads alone: SET, then EOF and NEXT to the end, as the report
// reads; the difference to PRT_PRODNO/engine is the printing.
void BM_ReadsOverTheRecordEngine(benchmark::State& state) {
  InventoryOnDisk& inventory = inventory_on_disk();
  platform::FixedClock clock({1989, 10, 5});
  platform::Services services;
  services.files = &inventory.files();
  services.clock = &clock;
  platform::ServicesScope scope(services);
  uint32_t read = 0;
  for (auto _ : state) {
    storage::SET(storage::INV_PROD_NO);
    while (!storage::eof(storage::INVENTRY)) {
      storage::NEXT(storage::INVENTRY);
      ++read;
    }
  }
  if (read != kProducts * state.iterations()) state.SkipWithError("not every record was read");
  state.SetItemsProcessed(state.iterations() * kProducts);
}

BENCHMARK(BM_ReadsOverTheRecordEngine)
    ->Name("SET+NEXT INV:PROD_NO/engine")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
