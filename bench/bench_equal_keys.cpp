// ADD into a key where many entries share one value, against ADD with a value
// of its own: INVENTRY.DAT with 200,000 products, 100,000 of them in the
// category "SHARED" and the other 100,000 each in a category of its own,
// keyed by BUILD, in a temporary directory under /tmp. Then 1,000 durable
// ADDs of products in "SHARED" (each goes after every entry of the value,
// its record number being the highest) and 1,000 in new categories of their
// own, measured by processor time (what finding the place costs; the flushes
// are the same for both) and by wall time. Target: shared / unique processor
// time per ADD <= 1.2. A plain program: each phase runs once.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/services.h"
#include "storage/data_file.h"
#include "storage/field_storage.h"
#include "storage/globals.h"
#include "storage/key_file.h"
#include "storage/key_node.h"
#include "storage/record_ops.h"

namespace {

constexpr uint32_t kProducts = 200'000;  // every other one in "SHARED"
constexpr uint32_t kAdds = 1'000;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_equal_keys: %s\n", what.c_str());
  std::exit(1);
}

std::string unique_category(uint32_t i) {
  char text[16];
  std::snprintf(text, sizeof text, "T%07u", i);  // between "SHARED" and the laid-down "U..."
  return text;
}

void fill_product(storage::Record& rec, uint32_t product_no, const std::string& category) {
  rec.clear();
  storage::pack_decimal_scaled(rec.field_bytes(storage::INV_PRODUCT_NO).data(), 7, 0, product_no);
  rec.set_string(storage::INV_CATEGORY, category);
}

// Slots 1..kProducts written straight into a fresh INVENTRY.DAT, the key
// files removed so that BUILD lays them down.
void lay_down() {
  if (storage::CREATE(storage::INVENTRY) != 0) fail("CREATE");
  storage::CLOSE(storage::INVENTRY);
  platform::Files& files = *platform::services().files;
  const std::string path = files.full_path("INVENTRY.DAT");
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadWrite, error);
  if (!file) fail("open " + path);
  const uint32_t slot = storage::INVENTRY.record_length + storage::kSlotPrefixLength;
  std::vector<uint8_t> bytes(size_t{kProducts} * slot);
  storage::Record rec(storage::INVENTRY);
  for (uint32_t i = 0; i < kProducts; ++i) {
    fill_product(rec, i + 1, i % 2 ? std::string("U").append(std::to_string(i)) : "SHARED");
    uint8_t* s = bytes.data() + size_t{i} * slot;
    s[0] = storage::kSlotAdded;
    std::copy(rec.bytes().begin(), rec.bytes().end(), s + storage::kSlotPrefixLength);
  }
  if (file->write_at(storage::data_offset(storage::INVENTRY), bytes.data(), bytes.size()).error)
    fail("write " + path);
  uint8_t v[4];
  storage::put_u32(v, kProducts);
  file->write_at(5, v, 4);   // slot count
  file->write_at(25, v, 4);  // highest in use
  storage::put_u32(v, 1);
  file->write_at(29, v, 4);  // lowest in use
  file->flush();
  for (const storage::KeyDef* key : storage::INVENTRY.keys)
    files.remove(storage::key_file_name(path, key->number));
}

uint32_t next_product = kProducts + 1;  // product numbers of the timed ADDs

struct Cost {
  double cpu_us = 0;   // processor time per ADD
  double wall_us = 0;  // wall time per ADD
};

template <class F>
Cost per_add(F&& category_of) {
  storage::Record& rec = storage::globals().record(storage::FileId::kInventory);
  const std::clock_t cpu = std::clock();
  const auto wall = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kAdds; ++i) {
    fill_product(rec, next_product, category_of(next_product));
    ++next_product;
    if (int code = storage::ADD(storage::INVENTRY))
      fail(std::string("ADD: code ").append(std::to_string(code)));
  }
  Cost c;
  c.cpu_us = 1e6 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC / kAdds;
  c.wall_us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall).count() / kAdds;
  return c;
}

}  // namespace

int main() {
  std::string dir_template = "/tmp/inv_bench_equal_XXXXXX";
  if (!mkdtemp(dir_template.data())) fail("cannot make a directory under /tmp");
  const std::string dir = dir_template;
  platform::PosixFiles files(dir);
  platform::SystemClock clock;
  platform::Services services;
  services.files = &files;
  services.clock = &clock;
  platform::ServicesScope scope(services);

  lay_down();
  storage::BUILD(storage::INVENTRY);
  if (storage::ERROR_CODE() != storage::kNoError) fail("BUILD");
  std::printf("INVENTRY: %u products, %u of them in \"SHARED\"; %u ADDs each, in %s\n", kProducts,
              kProducts / 2, kAdds, dir.c_str());

  // Warm the page cache and the engine alike for both phases.
  per_add([](uint32_t n) { return unique_category(n); });
  const Cost unique = per_add([](uint32_t n) { return unique_category(n); });
  const Cost shared = per_add([](uint32_t) { return std::string("SHARED"); });

  std::printf("%-44s %12s %12s\n", "ADD", "cpu us/ADD", "wall us/ADD");
  std::printf("%-44s %12.1f %12.1f\n", "category of its own", unique.cpu_us, unique.wall_us);
  std::printf("%-44s %12.1f %12.1f\n", "category shared by 100,000 products", shared.cpu_us, shared.wall_us);
  std::printf("%-44s %12.2f %12.2f   target <= 1.2 (cpu)\n", "shared / own", shared.cpu_us / unique.cpu_us,
              shared.wall_us / unique.wall_us);

  storage::close_all();
  std::filesystem::remove_all(dir);
  return 0;
}
