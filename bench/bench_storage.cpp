// Record storage side by side with SQLite on the same generated inventory
// rows (1,000,000, or INV_BENCH_ROWS), in a temporary directory under /tmp:
//   (a) BUILD of INVENTRY's four keys      vs CREATE INDEX of four indexes
//   (b) a full key-order read of each key  vs an ordered SELECT over each index
//   (c) 100,000 random GET by INV:PROD_NO  vs point SELECTs
//   (d) 2,000 durable ADDs                 vs autocommit INSERTs, synchronous=FULL,
//                                             in WAL and in rollback-journal mode
//   (f) a batch of 100,000 ADDs committed  vs the same INSERTs in one transaction
//   (g) recovery after a kill in the middle of a change: OPEN replaying a
//       whole journal (no re-keying)
//   (e) OPEN of the four files             vs opening the database and reading its schema
//   (h) the history of changes: durable ADD, PUT and DELETE and a bulk
//       import with the history vs without (the ratio column is with /
//       without), and `invtool history --product N` over a history of as
//       many entries as rows (the other phases run with the history on, as
//       the program does)
// Each phase runs its two sides three times, alternately (ours, SQLite, ours,
// ...), so that a change in the machine's load falls on both alike; a row
// prints the median times, the median of the three ratios ours/SQLite with
// their spread (lowest-highest), and the peak resident memory of each side.
// The first pass in key order, which fills the read cache from the disk, has
// a row of its own. A plain program on a large data set.
//
// Profiling one phase of ours: INV_PERF_PHASE names the phase (a letter) and
// INV_PERF_CTL the control fifo of a `perf record --control fifo:CTL -D -1`,
// which then samples only that phase's own work.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/inventory_generator.h"
#include "platform/cached_files.h"
#include "platform/files.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/services.h"
#include "storage/batch.h"
#include "storage/bulk_add.h"
#include "storage/engine_state.h"
#include "storage/field_storage.h"
#include "storage/globals.h"
#include "storage/history.h"
#include "storage/history_format.h"
#include "storage/key_file.h"
#include "storage/key_node.h"
#include "storage/record_ops.h"
#include "tools/history_command.h"

namespace {

using Clock = std::chrono::steady_clock;
using storage::globals;

// ---- measuring ---------------------------------------------------------------

// Resets the kernel's peak-RSS mark, so that VmHWM afterwards is the peak of
// one phase (falls back to the process peak where the reset is refused).
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peak_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

struct Measure {
  double ms = 0;
  double mb = 0;
};

Measure measure(const std::function<void()>& work) {
  reset_peak();
  auto start = Clock::now();
  work();
  Measure m;
  m.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  m.mb = peak_mb();
  return m;
}

// Switches a waiting `perf record` on for the work of our side of `phase`.
Measure measure_ours(char phase, const std::function<void()>& work) {
  const char* wanted = std::getenv("INV_PERF_PHASE");
  const char* control = std::getenv("INV_PERF_CTL");
  if (!wanted || !control || wanted[0] != phase) return measure(work);
  std::ofstream(control) << "enable" << std::endl;
  Measure m = measure(work);
  std::ofstream(control) << "disable" << std::endl;
  return m;
}

void row(const char* what, const Measure& ours, const Measure& ref, const char* target) {
  std::printf("%-44s %10.1f %10.1f %7.2f %11s %8s %9.0f %9.0f\n", what, ours.ms, ref.ms,
              ref.ms > 0 ? ours.ms / ref.ms : 0, "-", target, ours.mb, ref.mb);
  std::fflush(stdout);
}

constexpr int kRounds = 3;

// The rounds of one phase, each side's in the order they ran.
struct Paired {
  std::vector<Measure> ours, ref;
};

// Runs `ours(r)` and `ref(r)` alternately for rounds r = 0..kRounds-1, so
// that each round may work on rows of its own. `between_ref`, when given,
// runs untimed before each round of the reference after the first (to drop
// what the previous round made).
Paired alternate(char phase, const std::function<void(int)>& ours, const std::function<void(int)>& ref,
                 const std::function<void()>& between_ref = {}) {
  Paired p;
  for (int r = 0; r < kRounds; ++r) {
    p.ours.push_back(measure_ours(phase, [&] { ours(r); }));
    if (r > 0 && between_ref) between_ref();
    p.ref.push_back(measure([&] { ref(r); }));
  }
  return p;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The medians of both sides; the median ratio with the lowest and highest of
// the rounds' ratios; the highest peak memory of each side.
void row(const char* what, const Paired& p, const char* target) {
  std::vector<double> ours, ref, ratio;
  double ours_mb = 0, ref_mb = 0;
  for (size_t i = 0; i < p.ours.size(); ++i) {
    ours.push_back(p.ours[i].ms);
    ref.push_back(p.ref[i].ms);
    ratio.push_back(p.ref[i].ms > 0 ? p.ours[i].ms / p.ref[i].ms : 0);
    ours_mb = std::max(ours_mb, p.ours[i].mb);
    ref_mb = std::max(ref_mb, p.ref[i].mb);
  }
  char spread[32];
  std::snprintf(spread, sizeof spread, "%.2f-%.2f", *std::min_element(ratio.begin(), ratio.end()),
                *std::max_element(ratio.begin(), ratio.end()));
  std::printf("%-44s %10.1f %10.1f %7.2f %11s %8s %9.0f %9.0f\n", what, median(ours), median(ref),
              median(ratio), spread, target, ours_mb, ref_mb);
  std::fflush(stdout);
}

// Adds the round's medians of `p` to `total` round by round (each round's
// sum over several phases), for a row of their sums.
void add_rounds(Paired& total, const Paired& p) {
  if (total.ours.empty()) {
    total = p;
    return;
  }
  for (size_t i = 0; i < p.ours.size(); ++i) {
    total.ours[i].ms += p.ours[i].ms;
    total.ref[i].ms += p.ref[i].ms;
    total.ours[i].mb = std::max(total.ours[i].mb, p.ours[i].mb);
    total.ref[i].mb = std::max(total.ref[i].mb, p.ref[i].mb);
  }
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_storage: %s\n", what.c_str());
  std::exit(1);
}

// ---- SQLite ------------------------------------------------------------------

void sql(sqlite3* db, const char* text) {
  char* message = nullptr;
  if (sqlite3_exec(db, text, nullptr, nullptr, &message) != SQLITE_OK)
    fail(std::string(text) + ": " + message);
}

sqlite3_stmt* prepare(sqlite3* db, const char* text) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, text, -1, &s, nullptr) != SQLITE_OK)
    fail(std::string(text) + ": " + sqlite3_errmsg(db));
  return s;
}

// Reads every column of the current row, as a caller of whole rows would.
size_t read_row(sqlite3_stmt* s) {
  size_t n = 0;
  for (int c = 0; c < 11; ++c) {
    if (sqlite3_column_type(s, c) == SQLITE_TEXT)
      n += static_cast<size_t>(sqlite3_column_bytes(s, c));
    else
      n += static_cast<size_t>(sqlite3_column_int64(s, c));
  }
  return n;
}

void bind_row(sqlite3_stmt* s, const bench::InventoryRow& r) {
  sqlite3_bind_int(s, 1, r.product_no);
  sqlite3_bind_text(s, 2, r.category.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 3, r.serial.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 4, r.desc1.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 5, r.desc2.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 6, r.desc3.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 7, r.quantity);
  sqlite3_bind_int64(s, 8, r.price_cents);
  sqlite3_bind_text(s, 9, r.vendor.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 10, r.location.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 11, r.date);
}

void insert_rows(sqlite3* db, sqlite3_stmt* insert, const bench::InventoryGenerator& gen, uint32_t from,
                 uint32_t to, bool one_transaction) {
  if (one_transaction) sql(db, "BEGIN");
  for (uint32_t i = from; i < to; ++i) {
    bind_row(insert, gen.row(i));
    if (sqlite3_step(insert) != SQLITE_DONE) fail(std::string("insert: ") + sqlite3_errmsg(db));
    sqlite3_reset(insert);
  }
  if (one_transaction) sql(db, "COMMIT");
}

// ---- our files -----------------------------------------------------------------

// Writes `count` records straight into a freshly created data file as slots
// 1..count and sets the header's counts; the key files are then removed, so
// that the next OPEN asks for a BUILD. Used to lay down the large file
// quickly; the timed phases go through the record operations.
void fill_data_file(const storage::FileDef& def, uint32_t count,
                    const std::function<void(uint32_t, storage::Record&)>& fill) {
  if (storage::CREATE(def) != 0) fail("CREATE " + std::string(def.name));
  storage::CLOSE(def);
  platform::Files& files = *platform::services().files;
  std::string path = files.full_path(std::string(def.name) + ".DAT");
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadWrite, error);
  if (!file) fail("open " + path);
  const uint32_t slot = def.record_length + storage::kSlotPrefixLength;
  const uint32_t offset = storage::data_offset(def);
  constexpr uint32_t kChunk = 8192;
  std::vector<uint8_t> buffer(size_t{kChunk} * slot);
  storage::Record rec(def);
  for (uint32_t first = 0; first < count; first += kChunk) {
    uint32_t n = std::min(kChunk, count - first);
    for (uint32_t i = 0; i < n; ++i) {
      fill(first + i, rec);
      uint8_t* s = buffer.data() + size_t{i} * slot;
      s[0] = 0x01;
      storage::put_u32(s + 1, 0);
      std::copy(rec.bytes().begin(), rec.bytes().end(), s + storage::kSlotPrefixLength);
    }
    if (file->write_at(offset + uint64_t{first} * slot, buffer.data(), size_t{n} * slot).error)
      fail("write " + path);
  }
  uint8_t v[4];
  storage::put_u32(v, count);
  file->write_at(5, v, 4);   // slot count
  file->write_at(25, v, 4);  // highest in use
  storage::put_u32(v, count ? 1 : 0);
  file->write_at(29, v, 4);  // lowest in use
  file->flush();
  for (const storage::KeyDef* key : def.keys) files.remove(storage::key_file_name(path, key->number));
}

}  // namespace

// ---- (h) the history of changes ---------------------------------------------

// Runs `with` and `without` alternately with the history on and off; the
// row's ratio is with / without.
Paired with_and_without(const std::function<void(int)>& work, int rounds = kRounds) {
  Paired p;
  for (int r = 0; r < rounds; ++r) {
    storage::set_history_enabled(true);
    p.ours.push_back(measure_ours('h', [&] { work(2 * r); }));
    storage::set_history_enabled(false);
    p.ref.push_back(measure([&] { work(2 * r + 1); }));
  }
  storage::set_history_enabled(true);
  return p;
}

// Writes a history of `entries` PUTs of INVENTRY's records 1..rows (random
// records, each entry the record's bytes as the generator made them) with
// its index, as the record engine would have left it.
void write_history(uint32_t rows, uint32_t entries, bench::InventoryGenerator& gen) {
  platform::Files& files = *platform::services().files;
  const std::string data = files.full_path("INVENTRY.DAT");
  int error = 0;
  auto log = files.open(storage::history_path(data), platform::Access::kCreate, error);
  auto index = files.open(storage::history_index_path(data), platform::Access::kCreate, error);
  if (!log || !index) fail("cannot create the history files");
  const uint64_t identity = 0x5eed;
  std::vector<uint8_t> out = storage::encode_history_header(identity, 0);
  std::vector<uint64_t> newest(rows, 0);
  uint64_t at = 0;
  std::mt19937 rng(7);
  storage::HistoryEntry e;
  e.op = storage::HistoryOp::kPut;
  e.user = "clerk";
  e.command = "inventory";
  storage::Record rec(storage::INVENTRY);
  for (uint32_t n = 1; n <= entries; ++n) {
    const uint32_t i = static_cast<uint32_t>(rng() % rows);
    gen.fill(i, rec);
    e.sequence = n;
    e.utc_seconds = 1700000000 + n;
    e.record = i + 1;
    e.before.assign(rec.bytes().begin(), rec.bytes().end());
    e.after = e.before;
    const uint64_t offset = at + out.size();
    storage::encode_history_entry(e, newest[i], out);
    newest[i] = offset;
    if (out.size() > (1u << 20)) {
      log->write_at(at, out.data(), out.size());
      at += out.size();
      out.clear();
    }
  }
  log->write_at(at, out.data(), out.size());
  at += out.size();
  std::vector<uint8_t> slots(newest.size() * 8);
  for (size_t i = 0; i < newest.size(); ++i)
    for (int b = 0; b < 8; ++b) slots[i * 8 + b] = static_cast<uint8_t>(newest[i] >> (8 * b));
  index->write_at(storage::kHistoryIndexHeaderLength, slots.data(), slots.size());
  const std::vector<uint8_t> head = storage::encode_history_index_header({identity, at, entries});
  index->write_at(0, head.data(), head.size());
}

void history_phase(uint32_t rows, uint32_t from, bench::InventoryGenerator& gen) {
  storage::Record& inv = globals().record(storage::FileId::kInventory);
  storage::set_history_user("clerk");
  storage::set_history_command("bench_storage");
  storage::checkpoint_all();
  constexpr uint32_t kChanges = 500;
  std::vector<uint32_t> added;
  Paired p = with_and_without([&](int r) {
    for (uint32_t i = from + static_cast<uint32_t>(r) * kChanges; i < from + (r + 1u) * kChanges; ++i) {
      gen.fill(i, inv);
      if (storage::ADD(storage::INVENTRY) != 0) fail("ADD");
      added.push_back(storage::POINTER(storage::INVENTRY));
    }
  });
  row("(h) 500 durable ADD, history / none", p, "<= 1.1");
  p = with_and_without([&](int r) {
    for (uint32_t k = 0; k < kChanges; ++k) {
      if (storage::GET(storage::INVENTRY, static_cast<int32_t>(added[r * kChanges + k])) != 0) fail("GET");
      inv.set_decimal(storage::INV_QUANTITY, r + 1);
      if (storage::PUT(storage::INVENTRY) != 0) fail("PUT");
    }
  });
  row("(h) 500 durable PUT, history / none", p, "<= 1.1");
  p = with_and_without([&](int r) {
    for (uint32_t k = 0; k < kChanges; ++k) {
      if (storage::GET(storage::INVENTRY, static_cast<int32_t>(added[r * kChanges + k])) != 0) fail("GET");
      if (storage::DELETE(storage::INVENTRY) != 0) fail("DELETE");
    }
  });
  row("(h) 500 durable DELETE, history / none", p, "<= 1.1");

  // A bulk import of as many new products as rows, once each way.
  const uint32_t import_from = from + 2 * kRounds * kChanges;
  std::vector<uint8_t> records(size_t{rows} * storage::INVENTRY.record_length);
  p = with_and_without(
      [&](int r) {
        for (uint32_t i = 0; i < rows; ++i) {
          gen.fill(import_from + static_cast<uint32_t>(r) * rows + i, inv);
          std::copy(inv.bytes().begin(), inv.bytes().end(),
                    records.begin() + static_cast<long>(size_t{i} * storage::INVENTRY.record_length));
        }
        if (storage::add_in_bulk(storage::INVENTRY, records.data(), rows) != 0) fail("bulk import");
      },
      1);
  row("(h) bulk import of rows, history / none", p, "<= 1.3");
  storage::close_all();

  // invtool history --product N over a history of `rows` entries.
  write_history(rows, rows, gen);
  std::mt19937 rng(11);
  std::vector<double> ms;
  double worst = 0;
  size_t lines = 0;
  for (int q = 0; q < 50; ++q) {
    const std::string product = std::to_string(gen.row(static_cast<uint32_t>(rng() % rows)).product_no);
    std::ostringstream out, err;
    const Measure m = measure([&] {
      if (tools::run_history({"--product", product}, out, err) != 0) fail("history: " + err.str());
    });
    const std::string text = out.str();
    lines += static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    ms.push_back(m.ms);
    worst = std::max(worst, m.ms);
  }
  Measure median_query{median(ms), peak_mb()};
  row("(h) history --product N, median of 50", median_query, Measure{}, "< 50 ms");
  std::printf("(h) over %u entries: slowest query %.1f ms, %zu lines in all\n", rows, worst, lines);
}

int main(int argc, char** argv) {
  // Phases (d) to (g) run unless a first argument names the phases to run
  // besides (a) to (c), which lay the ground: "bench_storage bc" skips them.
  const std::string phases = argc > 1 ? argv[1] : "bcdefgh";
  std::string dir_template = "/tmp/inv_bench_XXXXXX";
  if (!mkdtemp(dir_template.data())) fail("cannot make a directory under /tmp");
  const std::string dir = dir_template;
  platform::PosixFiles disk(dir);
  // The read cache as the program installs it; INV_CACHE (megabytes, 0 for
  // none) sets its budget, so that one binary measures with and without.
  platform::CachedFiles files(disk, bench::cache_budget());
  platform::SystemClock clock;
  platform::Services services;
  services.files = &files;
  services.clock = &clock;
  platform::ServicesScope scope(services);

  const char* rows_env = std::getenv("INV_BENCH_ROWS");
  const uint32_t rows = rows_env ? static_cast<uint32_t>(std::atol(rows_env)) : bench::kInventoryRows;
  bench::InventoryGenerator gen;
  std::printf("record storage vs SQLite %s, %u inventory rows, directory %s\n", sqlite3_libversion(), rows,
              dir.c_str());

  // ---- lay down both data sets (not timed) ----
  fill_data_file(storage::INVENTRY, rows, [&](uint32_t i, storage::Record& r) { gen.fill(i, r); });
  fill_data_file(storage::LOCATION, bench::kLocations, [&](uint32_t i, storage::Record& r) {
    r.clear();
    r.set_string(storage::LOC_LOCATION, gen.location(i));
  });
  fill_data_file(storage::CATEGORY, bench::kCategories, [&](uint32_t i, storage::Record& r) {
    r.clear();
    r.set_string(storage::CAT_CATEGORY, gen.category(i));
  });
  fill_data_file(storage::VENDORS, bench::kVendors, [&](uint32_t i, storage::Record& r) {
    r.clear();
    r.set_string(storage::VEN_VENDOR_NAME, gen.vendor(i));
  });
  for (const storage::FileDef* f : {&storage::LOCATION, &storage::CATEGORY, &storage::VENDORS}) {
    storage::BUILD(*f);
    storage::CLOSE(*f);
  }

  const std::string db_path = dir + "/reference.db";
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) fail("sqlite3_open");
  sql(db,
      "CREATE TABLE inv(prod_no INTEGER, category TEXT, serial TEXT, desc1 TEXT, desc2 TEXT, desc3 TEXT,"
      " quantity INTEGER, price INTEGER, vendor TEXT, location TEXT, date_purch INTEGER)");
  sqlite3_stmt* insert = prepare(db, "INSERT INTO inv VALUES(?,?,?,?,?,?,?,?,?,?,?)");
  insert_rows(db, insert, gen, 0, rows, true);

  std::printf("\n%-44s %10s %10s %7s %11s %8s %9s %9s\n", "phase (median of 3)", "ours ms", "sqlite ms",
              "ratio", "spread", "target", "ours MB", "sqlite MB");

  // ---- (a) keys ----
  Paired paired = alternate(
      'a',
      [](int) {
        storage::BUILD(storage::INVENTRY);
        if (storage::ERROR_CODE() != storage::kNoError) fail("BUILD");
      },
      [&](int) {
        sql(db, "CREATE UNIQUE INDEX i_prod_no ON inv(prod_no)");
        sql(db, "CREATE INDEX i_desc ON inv(desc1 COLLATE NOCASE)");
        sql(db, "CREATE INDEX i_cat ON inv(category COLLATE NOCASE)");
        sql(db, "CREATE INDEX i_locate ON inv(location COLLATE NOCASE)");
      },
      [&] {
        for (const char* index : {"i_prod_no", "i_desc", "i_cat", "i_locate"})
          sql(db, ("DROP INDEX " + std::string(index)).c_str());
      });
  row("(a) BUILD 4 keys / CREATE INDEX x4", paired, "<= 0.3");

  // ---- (b) key-order reads ----
  struct Order {
    const storage::KeyDef* key;
    const char* select;
  };
  const Order orders[] = {
      {&storage::INV_PROD_NO,
       "SELECT * FROM inv INDEXED BY i_prod_no WHERE prod_no IS NOT NULL ORDER BY prod_no"},
      {&storage::INV_PROD_DESC, "SELECT * FROM inv INDEXED BY i_desc ORDER BY desc1 COLLATE NOCASE"},
      {&storage::INV_PROD_CAT, "SELECT * FROM inv INDEXED BY i_cat ORDER BY category COLLATE NOCASE"},
      {&storage::INV_PROD_LOCATE, "SELECT * FROM inv INDEXED BY i_locate ORDER BY location COLLATE NOCASE"},
  };
  size_t sink = 0;
  auto read_ours = [&](const Order& o) {
    uint32_t read = 0;
    storage::SET(*o.key);
    while (storage::NEXT(storage::INVENTRY) == 0) ++read;
    if (read != rows) fail("key order read " + std::to_string(read) + " records");
  };
  auto read_ref = [&](const Order& o) {
    sqlite3_stmt* s = prepare(db, o.select);
    while (sqlite3_step(s) == SQLITE_ROW) sink += read_row(s);
    sqlite3_finalize(s);
  };
  // The first pass reads the data file from the disk into the read cache
  // (SQLite's file is in the system's cache from CREATE INDEX): its own row.
  {
    Measure a = measure_ours('b', [&] { read_ours(orders[0]); });
    Measure b = measure([&] { read_ref(orders[0]); });
    row("(b) first pass, INV:PROD_NO (cache filling)", a, b, "-");
  }
  Paired total;
  for (const Order& o : orders) {
    Paired p = alternate(
        'b', [&](int) { read_ours(o); }, [&](int) { read_ref(o); });
    std::string what = "(b) read in order of " + std::string(o.key->name);
    row(what.c_str(), p, "<= 0.3");
    add_rounds(total, p);
  }
  row("(b) all four keys", total, "<= 0.3");

  // ---- (c) random GET by product number ----
  constexpr int kGets = 100'000;
  std::mt19937 rng(12345);
  std::vector<int32_t> wanted(kGets);
  for (int32_t& p : wanted) p = gen.row(static_cast<uint32_t>(rng() % rows)).product_no;
  storage::Record& inv = globals().record(storage::FileId::kInventory);
  paired = alternate(
      'c',
      [&](int) {
        int found = 0;
        for (int32_t p : wanted) {
          storage::pack_decimal_scaled(inv.field_bytes(storage::INV_PRODUCT_NO).data(), 7, 0, p);
          if (storage::GET(storage::INVENTRY, storage::INV_PROD_NO) == 0) ++found;
        }
        if (found != kGets) fail("GET found " + std::to_string(found));
      },
      [&](int) {
        sqlite3_stmt* s = prepare(db, "SELECT * FROM inv WHERE prod_no = ?");
        for (int32_t p : wanted) {
          sqlite3_bind_int(s, 1, p);
          if (sqlite3_step(s) == SQLITE_ROW) sink += read_row(s);
          sqlite3_reset(s);
        }
        sqlite3_finalize(s);
      });
  row("(c) 100,000 random GET by INV:PROD_NO", paired, "<= 0.2");

  // Product numbers of the phases that add: each round of (d) its own
  // kAdds from rows on, then the rollback-journal inserts, each round of (f)
  // its own kBatch after them, (g) after that, so that every ADD adds a new
  // product.
  constexpr uint32_t kAdds = 2'000;
  constexpr uint32_t kBatch = 100'000;
  const uint32_t batch_from = rows + (kRounds + 1) * kAdds;

  if (phases.find('d') != std::string::npos) {
    // ---- (d) durable single adds ----
    sql(db, "PRAGMA journal_mode=WAL");
    sql(db, "PRAGMA synchronous=FULL");
    paired = alternate(
        'd',
        [&](int r) {
          const uint32_t from = rows + static_cast<uint32_t>(r) * kAdds;
          for (uint32_t i = from; i < from + kAdds; ++i) {
            gen.fill(i, inv);
            if (storage::ADD(storage::INVENTRY) != 0) fail("ADD");
          }
        },
        [&](int r) {
          const uint32_t from = rows + static_cast<uint32_t>(r) * kAdds;
          insert_rows(db, insert, gen, from, from + kAdds, false);
        });
    row("(d) 2,000 ADD / INSERT, WAL, sync FULL", paired, "<= 0.9");
    sql(db, "PRAGMA journal_mode=DELETE");
    sql(db, "PRAGMA synchronous=FULL");
    const uint32_t from = rows + kRounds * kAdds;
    Measure journal = measure([&] { insert_rows(db, insert, gen, from, from + kAdds, false); });
    std::vector<double> ours_ms;
    for (const Measure& m : paired.ours) ours_ms.push_back(m.ms);
    Measure ours{median(ours_ms), paired.ours.front().mb};
    row("(d) the same, SQLite's rollback journal", ours, journal, "-");
  }

  if (phases.find('f') != std::string::npos) {
    // ---- (f) one batch of 100,000 adds ----
    sql(db, "PRAGMA journal_mode=WAL");
    paired = alternate(
        'f',
        [&](int r) {
          storage::checkpoint_all();
          const uint32_t from = batch_from + static_cast<uint32_t>(r) * kBatch;
          storage::begin_batch();
          for (uint32_t i = from; i < from + kBatch; ++i) {
            gen.fill(i, inv);
            if (storage::ADD(storage::INVENTRY) != 0) fail("ADD in a batch");
          }
          storage::commit_batch();
        },
        [&](int r) {
          const uint32_t from = batch_from + static_cast<uint32_t>(r) * kBatch;
          insert_rows(db, insert, gen, from, from + kBatch, true);
        });
    row("(f) batch of 100,000 ADD / one transaction", paired, "<= 0.5");
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);

  if (phases.find('g') != std::string::npos) {
    // ---- (g) recovery after a kill in the middle of a change ----
    // Some changes whose records are in the journal and not yet checkpointed,
    // then the program's state is dropped as a kill would drop it (nothing is
    // closed or flushed): the next OPEN replays the journal.
    storage::checkpoint_all();
    const uint32_t from = batch_from + kRounds * kBatch;
    for (uint32_t i = from; i < from + 20; ++i) {
      gen.fill(i, inv);
      if (storage::ADD(storage::INVENTRY) != 0) fail("ADD before the kill");
    }
    storage::engine() = storage::Engine{};
    Measure ours = measure([] {
      if (storage::OPEN(storage::INVENTRY) != 0)
        fail("OPEN after the kill: " + std::to_string(storage::ERROR_CODE()));
    });
    row("(g) recovery: OPEN replaying 20 changes", ours, Measure{}, "< 50 ms");
  }

  if (phases.find('h') != std::string::npos) history_phase(rows, batch_from + kRounds * kBatch + 100, gen);

  if (phases.find('e') != std::string::npos) {
    // ---- (e) opening ----
    storage::close_all();
    constexpr int kOpens = 50;
    paired = alternate(
        'e',
        [&](int) {
          for (int n = 0; n < kOpens; ++n) {
            for (const storage::FileDef* f : storage::FILES)
              if (storage::OPEN(*f) != 0)
                fail("OPEN " + std::string(f->name) + " code " + std::to_string(storage::ERROR_CODE()));
            storage::close_all();
          }
        },
        [&](int) {
          for (int n = 0; n < kOpens; ++n) {
            sqlite3* d = nullptr;
            sqlite3_open(db_path.c_str(), &d);
            sql(d, "SELECT count(*) FROM sqlite_master");
            sqlite3_close(d);
          }
        });
    for (Measure& m : paired.ours) m.ms /= kOpens;
    for (Measure& m : paired.ref) m.ms /= kOpens;
    row("(e) OPEN 4 files / open db + schema (each)", paired, "< 5 ms");
    std::printf("(e) includes CLOSE of the four files; target is ours under 5 ms\n");
  }
  if (sink == 1) std::printf(" ");

  std::filesystem::remove_all(dir);
  return 0;
}
