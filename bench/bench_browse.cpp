// The tables and the inventory form over 1,000,000 products in memory
// (INV_BENCH_ROWS for another number): opening each inventory table, PgDn,
// Ctrl-PgDn, a scroll by one row, a keystroke of the locator, a PgDn through
// prices under the default and under other local conventions, an add through
// the form, and a word search that finds nothing (it reads every record). Each figure is the
// processing between two key waits (the terminal is a virtual one); the
// counter `records_read` is the largest number of records that step read
// from the data file, `key_pages_read` (where shown) the largest number of
// reads from the key files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browse/procedures.h"
#include "browse/table_search.h"
#include "inventory_generator.h"
#include "platform/clock.h"
#include "platform/conventions.h"
#include "platform/memory_files.h"
#include "platform/services.h"
#include "platform/virtual_terminal.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/record_ops.h"

namespace {

namespace k = screen::keys;
using Clock = std::chrono::steady_clock;
const uint32_t kProducts = [] {
  const char* rows = std::getenv("INV_BENCH_ROWS");
  return rows && *rows ? static_cast<uint32_t>(std::strtoul(rows, nullptr, 10)) : 1000000u;
}();

// Counts the record reads made on data files (names ending in .DAT): reads
// of at least a record's length (a slot), not the short reads of a slot's
// status or of the header.
class CountingFile : public platform::File {
 public:
  CountingFile(std::unique_ptr<platform::File> f, long* reads, long* key_reads)
      : f_(std::move(f)), reads_(reads), key_reads_(key_reads) {}
  platform::IoResult read_at(uint64_t o, void* b, size_t n) override {
    if (reads_ && n >= storage::INVENTRY.record_length) ++*reads_;
    if (key_reads_) ++*key_reads_;
    return f_->read_at(o, b, n);
  }
  platform::IoResult write_at(uint64_t o, const void* b, size_t n) override { return f_->write_at(o, b, n); }
  int flush() override { return f_->flush(); }
  uint64_t size(int& e) override { return f_->size(e); }
  int truncate(uint64_t n) override { return f_->truncate(n); }
  const std::string& path() const override { return f_->path(); }

 private:
  std::unique_ptr<platform::File> f_;
  long* reads_;
  long* key_reads_;
};

class CountingFiles : public platform::Files {
 public:
  std::unique_ptr<platform::File> open(const std::string& path, platform::Access a, int& error) override {
    auto f = inner.open(path, a, error);
    if (!f) return f;
    const bool data = path.size() > 4 && path.compare(path.size() - 4, 4, ".DAT") == 0;
    return std::make_unique<CountingFile>(std::move(f), data ? &reads : nullptr, data ? nullptr : &key_reads);
  }
  int remove(const std::string& p) override { return inner.remove(p); }
  bool exists(const std::string& p) override { return inner.exists(p); }
  std::string full_path(const std::string& n) override { return inner.full_path(n); }
  int sync_directory(const std::string& p) override { return inner.sync_directory(p); }
  platform::MemoryFiles inner;
  long reads = 0;
  long key_reads = 0;
};

struct World {
  CountingFiles files;
  platform::FixedClock clock{platform::DateTime{2024, 5, 6, 7, 8, 9, 10}};
  platform::VirtualTerminal terminal;
  platform::ScriptedKeyboard keyboard;
  platform::RecordingSpeaker speaker;
  platform::ServicesScope scope{
      {.files = &files, .clock = &clock, .terminal = &terminal, .keyboard = &keyboard, .speaker = &speaker}};
  screen::ScreenScope screen;

  World() {
    using namespace storage;
    for (const FileDef* f : FILES) CREATE(*f);
    // The products go straight into slots; BUILD then makes the four keys.
    bench::InventoryGenerator gen;
    Record r(INVENTRY);
    DataFile& data = *engine().file(FileId::kInventory).data;
    for (uint32_t n = 1; n <= kProducts; ++n) {
      const std::vector<uint8_t> bytes = gen.record(n);
      std::copy(bytes.begin(), bytes.end(), r.bytes().begin());
      data.add_record(r);
    }
    data.write_header();
    BUILD(INVENTRY);
    // What the form's lookups look for.
    auto add_text = [](const FieldDef& f, const char* text) {
      const FileDef& file = file_def(f.file);
      CLEAR(file);
      globals().record(file.id).set_string(f, text);
      ADD(file);
    };
    add_text(CAT_CATEGORY, "C");
    add_text(VEN_VENDOR_NAME, "V");
    add_text(LOC_LOCATION, "L");
  }
};

World& world() {
  static World w;
  return w;
}

// Runs a table on a key script and measures the step that ends at wait
// number `step` (1 = from the call to the first wait): its time and reads.
struct Step {
  double seconds = 0;
  long reads = 0;
  long key_reads = 0;
};
Step measure(void (*table)(), const std::vector<int>& keys, size_t step) {
  World& w = world();
  std::vector<Clock::time_point> at;
  std::vector<long> reads, key_reads;
  w.keyboard.on_wait([&] {
    at.push_back(Clock::now());
    reads.push_back(w.files.reads);
    key_reads.push_back(w.files.key_reads);
  });
  for (int key : keys) w.keyboard.add({key});
  const Clock::time_point start = Clock::now();
  const long start_reads = w.files.reads;
  const long start_key_reads = w.files.key_reads;
  try {
    table();
  } catch (const platform::KeyScriptEnd&) {
  }
  w.keyboard.on_wait(nullptr);
  const Clock::time_point from = step == 1 ? start : at[step - 2];
  const long from_reads = step == 1 ? start_reads : reads[step - 2];
  const long from_key_reads = step == 1 ? start_key_reads : key_reads[step - 2];
  return {std::chrono::duration<double>(at[step - 1] - from).count(), reads[step - 1] - from_reads,
          key_reads[step - 1] - from_key_reads};
}

void run_step(benchmark::State& state, void (*table)(), const std::function<std::vector<int>()>& keys,
              size_t step) {
  world();
  long most = 0;
  for (auto _ : state) {
    const Step s = measure(table, keys(), step);
    state.SetIterationTime(s.seconds);
    most = std::max(most, s.reads);
  }
  state.counters["records_read"] = static_cast<double>(most);
}

void BM_OpenTable(benchmark::State& state, void (*table)()) {
  run_step(
      state, table, [] { return std::vector<int>{}; }, 1);
}
BENCHMARK_CAPTURE(BM_OpenTable, INV_PROD_NO, browse::INV_PROD_NO)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenTable, INV_PROD_DES, browse::INV_PROD_DES)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenTable, INV_CATEGORY, browse::INV_CATEGORY)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenTable, INV_LOCATION, browse::INV_LOCATION)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_PgDn(benchmark::State& state) {
  run_step(
      state, browse::INV_PROD_NO,
      [] {
        return std::vector<int>{k::kPgDn, k::kPgDn, k::kPgDn};
      },
      4);
}
BENCHMARK(BM_PgDn)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CtrlPgDn(benchmark::State& state) {
  run_step(
      state, browse::INV_PROD_NO, [] { return std::vector<int>{k::kCtrlPgDn}; }, 2);
}
BENCHMARK(BM_CtrlPgDn)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ScrollOneRow(benchmark::State& state) {
  // Seven Downs bring the bar to the bottom row; the eighth scrolls.
  run_step(
      state, browse::INV_PROD_NO, [] { return std::vector<int>(8, k::kDown); }, 9);
}
BENCHMARK(BM_ScrollOneRow)->UseManualTime()->Unit(benchmark::kMicrosecond);

// PgDn in the description table, whose rows show a quantity, a price and an
// extended price, under the default conventions (0) and under a day-first
// date, a decimal comma and the euro (1): the conventions, resolved at
// start, add nothing measurable to a keystroke.
void BM_PgDnPrices(benchmark::State& state) {
  world();
  const platform::Conventions euro{.date_order = platform::DateOrder::kDayMonthYear,
                                   .decimal = ',',
                                   .grouping = '.',
                                   .currency = U'\u20AC',
                                   .currency_byte = static_cast<char>(platform::kCurrencyStandIn)};
  const platform::Conventions* before = platform::services().conventions;
  if (state.range(0) != 0) platform::services().conventions = &euro;
  run_step(
      state, browse::INV_PROD_DES,
      [] {
        return std::vector<int>{k::kPgDn, k::kPgDn, k::kPgDn};
      },
      4);
  platform::services().conventions = before;
}
BENCHMARK(BM_PgDnPrices)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The locator: each of the digits of a product number typed in INV_PROD_NO
// (one jump per keystroke), then Backspace. The step measured is the last
// digit's, or the Backspace's.
void BM_LocatorKeystroke(benchmark::State& state) {
  world();
  const size_t step = static_cast<size_t>(state.range(0));
  long most = 0, most_key = 0;
  for (auto _ : state) {
    const Step s = measure(browse::INV_PROD_NO, {'5', '0', '0', '0', '0', '1', k::kBackspace}, step);
    state.SetIterationTime(s.seconds);
    most = std::max(most, s.reads);
    most_key = std::max(most_key, s.key_reads);
  }
  state.counters["records_read"] = static_cast<double>(most);
  state.counters["key_pages_read"] = static_cast<double>(most_key);
}
BENCHMARK(BM_LocatorKeystroke)->Arg(2)->Arg(7)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Ins, then the fields typed; the measured step is the last Enter (on the
// date): ADD with its four keys, and the table's page rebuilt on the new
// record.
void BM_Add(benchmark::State& state) {
  world();
  static int next_number = 1;
  long most = 0;
  for (auto _ : state) {
    std::vector<int> keys{k::kIns};
    for (char c : std::to_string(next_number++)) keys.push_back(c);
    for (int key : {k::kEnter, int('C'), k::kEnter, k::kEnter, int('D'), k::kEnter, k::kEnter, k::kEnter,
                    int('5'), k::kEnter, k::kEnter, int('V'), k::kEnter, int('L'), k::kEnter, k::kEnter})
      keys.push_back(key);
    const Step s = measure(browse::INV_PROD_NO, keys, keys.size() + 1);
    state.SetIterationTime(s.seconds);
    most = std::max(most, s.reads);
  }
  state.counters["records_read"] = static_cast<double>(most);
}
BENCHMARK(BM_Add)->UseManualTime()->Unit(benchmark::kMicrosecond);
// The word search in INV_PROD_NO for a text no product holds (the worst
// case): Enter reads the whole data file once, in record order, with the
// records in memory as a warm cache holds them; `records_read` counts the
// reads, each of thousands of slots. The text starts with a letter most
// texts hold, so many places are compared beyond their first byte.
void BM_SearchNoMatch(benchmark::State& state) {
  world();
  long most = 0;
  for (auto _ : state) {
    const Step s = measure(browse::INV_PROD_NO, {browse::kSearchKey, 'e', 'e', '#', 'q', k::kEnter}, 7);
    state.SetIterationTime(s.seconds);
    most = std::max(most, s.reads);
  }
  state.counters["records_read"] = static_cast<double>(most);
}
BENCHMARK(BM_SearchNoMatch)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
