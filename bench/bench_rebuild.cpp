// Rebuild of the four INVENTRY keys over 1,000,000 generated records, into
// real files in a temporary directory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "inventory_generator.h"
#include "platform/files.h"
#include "platform/services.h"
#include "storage/key_check.h"
#include "storage/key_rebuild.h"

namespace {

// Record count of the generated block; BM_RebuildAllKeys also reserves this many entries in each
// builder.
constexpr uint32_t kRecords = 1000000;

// Just enough of a file adapter for the rebuild: pread, pwrite, unlink.
class PosixFile : public platform::File {
 public:
  // Takes ownership of the descriptor, which the destructor closes.
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override { ::close(fd_); }
  // Loops because pread may return fewer bytes than asked. End of file stops the loop with a short
  // count and no error; a failed call returns the fault with the bytes read so far.
  platform::IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, count - done, offset + done);
      if (n < 0) return {platform::kReadFault, done};
      if (n == 0) break;
      done += n;
    }
    return {0, done};
  }
  platform::IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done, offset + done);
      // A zero-byte write counts as a fault too, so the loop cannot spin without progress.
      if (n <= 0) return {platform::kWriteFault, done};
      done += n;
    }
    return {0, done};
  }
  int flush() override { return ::fdatasync(fd_) == 0 ? 0 : platform::kWriteFault; }
  uint64_t size(int& error) override {
    struct stat st;
    error = ::fstat(fd_, &st) == 0 ? 0 : platform::kReadFault;
    return error ? 0 : st.st_size;
  }
  int truncate(uint64_t length) override { return ::ftruncate(fd_, length) == 0 ? 0 : platform::kWriteFault; }
  const std::string& path() const override { return path_; }

 private:
  int fd_;
  std::string path_;
};

class PosixFiles : public platform::Files {
 public:
  explicit PosixFiles(std::string dir) : dir_(std::move(dir)) {}
  std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                       int& error) override {
    // kCreate truncates any existing file; every other access except read-only opens an existing
    // file for reading and writing.
    int flags = access == platform::Access::kReadOnly ? O_RDONLY
                : access == platform::Access::kCreate ? O_RDWR | O_CREAT | O_TRUNC
                                                      : O_RDWR;
    // The 0644 mode only matters when O_CREAT creates the file.
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
      // ENOENT alone maps to not found; every other open failure is reported as access denied.
      error = errno == ENOENT ? platform::kFileNotFound : platform::kAccessDenied;
      return nullptr;
    }
    error = 0;
    return std::make_unique<PosixFile>(fd, path);
  }
  int remove(const std::string& path) override {
    return ::unlink(path.c_str()) == 0 ? 0 : platform::kFileNotFound;
  }
  bool exists(const std::string& path) override { return ::access(path.c_str(), F_OK) == 0; }
  std::string full_path(const std::string& name) override { return dir_ + "/" + name; }
  int sync_directory(const std::string&) override { return 0; }  // the benchmark needs no durability

 private:
  std::string dir_;
};

// Hands out the records of a contiguous block, each record_length bytes, numbered from 1 in block
// order; it holds a reference, so the block must outlive it, and it passes through the block only
// once.
class BlockSource : public storage::RecordSource {
 public:
  explicit BlockSource(const std::vector<uint8_t>& block) : block_(block) {}
  bool next(uint32_t& number, const uint8_t*& record) override {
    const size_t length = storage::INVENTRY.record_length;
    // Stops when a whole record no longer fits: with 3 records, next_ of 3 gives 4 × length >
    // size, so a trailing partial record is never returned.
    if ((next_ + 1) * length > block_.size()) return false;
    record = block_.data() + next_ * length;
    number = static_cast<uint32_t>(++next_);
    return true;
  }

 private:
  const std::vector<uint8_t>& block_;
  size_t next_ = 0;
};

struct World {
  World() {
    char pattern[] = "/tmp/bench_rebuild_XXXXXX";
    // mkdtemp fills in the X's of the pattern in place; the string copies the resulting name.
    dir = ::mkdtemp(pattern);
    files = std::make_unique<PosixFiles>(dir);
    services.files = files.get();
    scope = std::make_unique<platform::ServicesScope>(services);
    // The records are generated once and kept in memory for all the benchmarks.
    records = bench::InventoryGenerator().records(kRecords);
  }
  // Removes the four key files first, since rmdir only removes an empty directory.
  ~World() {
    for (const storage::KeyDef* key : storage::INVENTRY_KEYS) ::unlink(path(*key).c_str());
    ::rmdir(dir.c_str());
  }
  // The key number is appended after "K0": key number 1 gives INVENTRY.K01.
  std::string path(const storage::KeyDef& key) { return dir + "/INVENTRY.K0" + std::to_string(key.number); }

  std::string dir;
  std::unique_ptr<PosixFiles> files;
  platform::Services services;
  std::unique_ptr<platform::ServicesScope> scope;
  std::vector<uint8_t> records;
};

World& world() {
  static World w;
  return w;
}

void report_memory(benchmark::State& state) {
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is in kilobytes on Linux and is the peak of the whole process, so it includes the
  // record block and earlier benchmarks.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RebuildOneKey(benchmark::State& state) {
  World& w = world();
  // The argument, 0 to 3, picks one of the four keys; a new source is made each iteration because
  // a source runs through the block only once.
  const storage::KeyDef& key = *storage::INVENTRY_KEYS[state.range(0)];
  state.SetLabel(std::string(key.name));
  for (auto _ : state) {
    BlockSource source(w.records);
    storage::rebuild_key(key, w.path(key), source);
  }
  report_memory(state);
}

// BUILD of the whole file: one pass over the records feeds all four keys.
void BM_RebuildAllKeys(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    std::vector<std::unique_ptr<storage::KeyBuilder>> builders;
    for (const storage::KeyDef* key : storage::INVENTRY_KEYS) {
      builders.push_back(std::make_unique<storage::KeyBuilder>(*key, w.path(*key)));
      // Room for every record is reserved before feeding.
      builders.back()->reserve(kRecords);
    }
    BlockSource source(w.records);
    uint32_t number;
    const uint8_t* record;
    // Each record is given to all four builders in one pass over the block, and each builder is
    // finished afterwards.
    while (source.next(number, record))
      for (auto& b : builders) b->add(number, record);
    for (auto& b : builders) b->finish();
  }
  // The files written must be sound key files.
  for (const storage::KeyDef* key : storage::INVENTRY_KEYS) {
    int error = 0;
    auto file = w.files->open(w.path(*key), platform::Access::kReadOnly, error);
    if (!file || !storage::check_key_file(*file, *key).empty())
      state.SkipWithError("rebuilt key file fails the check");
  }
  report_memory(state);
}

BENCHMARK(BM_RebuildOneKey)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAllKeys)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
