// The product-number report over many products: the printing engine, the
// pictures and the printer output, with records handed over from memory
// (the record reads are measured by the record engine's own benchmarks).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "report/engine.h"
#include "report/locate_report.h"
#include "report/prodno_report.h"
#include "storage/record.h"

namespace {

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
void BM_Report(benchmark::State& state) {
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

BENCHMARK(BM_Report<report::print_prodno>)->Name("PRT_PRODNO")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report<report::print_locate>)->Name("PRT_LOCATE")->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
