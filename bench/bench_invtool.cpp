// invtool over a million products, in a temporary directory through the real
// file adapter:
//
//   Import/1000000       `invtool import INVENTRY` of the generated products
//                        (a CSV as dump writes it) into an empty INVENTRY.DAT,
//                        every row checked against the category, vendor and
//                        location files; key files built
//   ReportValue/by:*     `invtool report value --by ...` over those products
//   ReportLowStock       `invtool report low-stock --below 100`
//
// The report output goes to a stream that drops it; its size is a counter.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "inventory_generator.h"
#include "platform/clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/services.h"
#include "storage/day_number.h"
#include "storage/engine_state.h"
#include "tools/dump.h"
#include "tools/import.h"
#include "tools/stock_report.h"

namespace {

// Also passed as the Import benchmark's argument and used for the rows counter; Import's loop
// never reads state.range, so the argument only labels the run.
constexpr uint32_t kProducts = bench::kInventoryRows;

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "bench_invtool: %s\n", why.c_str());
  std::exit(1);
}

// Splits a cent amount into whole units and two cent digits: 123456 becomes "1234.56" and 5
// becomes "0.05".
std::string money(int64_t cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return text;
}

// Builds the whole import text in memory: a header naming each column by file prefix and field,
// then one CRLF-ended line per generated row, in the header's column order.
std::string inventory_csv() {
  bench::InventoryGenerator g;
  std::string csv =
      "INV:PRODUCT_NO,INV:CATEGORY,INV:SERIAL_NO,INV:PROD_DESC1,INV:PROD_DESC2,INV:PROD_DESC3,INV:QUANTITY,"
      "INV:PURCH_PRICE,INV:VENDOR,INV:LOCATION,INV:DATE_PURCH\r\n";
  // About 160 bytes per line is reserved up front so the million appends do not keep regrowing and
  // copying the string.
  csv.reserve(size_t{kProducts} * 160);
  for (uint32_t i = 0; i < kProducts; ++i) {
    bench::InventoryRow r = g.row(i);
    // The generator gives a day number; date_of turns it into year, month and day, written as
    // YYYY-MM-DD.
    storage::Date d = storage::date_of(r.date);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
    csv += std::to_string(r.product_no) + "," + r.category + "," + r.serial + "," + r.desc1 + "," + r.desc2 +
           "," + r.desc3 + "," + std::to_string(r.quantity) + "," + money(r.price_cents) + "," + r.vendor +
           "," + r.location + "," + date + "\r\n";
  }
  return csv;
}

// The temporary data directory, with the lookup files in it.
class Directory {
 public:
  // The name carries the process id, and anything already there under that name is removed first,
  // so each run starts from an empty directory; only the file and clock services are filled in.
  Directory() {
    path_ = std::filesystem::temp_directory_path() / ("bench_invtool_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    files_ = std::make_unique<platform::PosixFiles>(path_.string());
    services_.files = files_.get();
    services_.clock = &clock_;
  }
  // directory() keeps this object in a function-local static, so the removal runs at program exit,
  // after every benchmark.
  ~Directory() { std::filesystem::remove_all(path_); }
  const platform::Services& services() const { return services_; }

  // Both streams are captured so that a failing import shows the tool's own messages before the
  // program exits.
  void import(const storage::FileDef& file, const std::string& csv) {
    std::ostringstream out, err;
    if (tools::import_csv(file, csv, {}, out, err) != 0) fail("import failed: " + out.str() + err.str());
  }
  // Loads one-column CSVs of every generated category, location and vendor; these must be in place
  // before INVENTRY is imported, since each inventory row is checked against them.
  void load_lookups() {
    bench::InventoryGenerator g;
    std::string cats = "CAT:CATEGORY\r\n", locs = "LOC:LOCATION\r\n", vens = "VEN:VENDOR_NAME\r\n";
    for (uint32_t c = 0; c < bench::kCategories; ++c) cats += g.category(c) + "\r\n";
    for (uint32_t l = 0; l < bench::kLocations; ++l) locs += g.location(l) + "\r\n";
    for (uint32_t v = 0; v < bench::kVendors; ++v) vens += g.vendor(v) + "\r\n";
    import(storage::CATEGORY, cats);
    import(storage::LOCATION, locs);
    import(storage::VENDORS, vens);
  }
  // Deletes the data file and its four key files so the next import starts from nothing; a name
  // that is absent is simply skipped.
  void remove_inventory() {
    for (const char* name : {"INVENTRY.DAT", "INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03", "INVENTRY.K04"})
      std::filesystem::remove(path_ / name);
  }

 private:
  std::filesystem::path path_;
  std::unique_ptr<platform::PosixFiles> files_;
  platform::SystemClock clock_;
  platform::Services services_;
};

Directory& directory() {
  static Directory d;
  return d;
}

// Generated on first use and kept, so the text is built once per process.
const std::string& csv() {
  static const std::string text = inventory_csv();
  return text;
}

void Import(benchmark::State& state) {
  platform::ServicesScope scope(directory().services());
  // The lookups and the CSV are prepared before the loop, so neither is part of the figure.
  directory().load_lookups();
  const std::string& text = csv();
  for (auto _ : state) {
    state.PauseTiming();
    directory().remove_inventory();
    // With the files gone, the engine's state is reset as well, so the timed import works on the
    // new empty files rather than on state left from the previous iteration.
    storage::reset_engine();
    state.ResumeTiming();
    directory().import(storage::INVENTRY, text);
  }
  state.counters["rows"] = kProducts;
  state.counters["csv_MB"] = static_cast<double>(text.size()) / 1e6;
}
// The import writes real files, so wall time is reported rather than processor time.
BENCHMARK(Import)->Arg(kProducts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the INVENTRY files that Import leaves in the shared directory, so it assumes Import ran
// earlier in the same process; only the last iteration's output size is kept.
void Report(benchmark::State& state, std::vector<std::string> words) {
  platform::ServicesScope scope(directory().services());
  size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (tools::stock_report(words, out, err) != 0) fail("report failed: " + err.str());
    bytes = out.str().size();
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(Report, value_by_category, std::vector<std::string>{"value", "--by", "category"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Report, value_by_location, std::vector<std::string>{"value", "--by", "location"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Report, value_by_vendor, std::vector<std::string>{"value", "--by", "vendor"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Report, low_stock_below_100, std::vector<std::string>{"low-stock", "--below", "100"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
