#include "storage/key_rebuild.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <queue>

#include "platform/services.h"
#include "storage/halt.h"
#include "storage/key_file.h"
#include "storage/key_image.h"
#include "storage/key_node.h"

namespace storage {
namespace {

constexpr char kBuildText[] = "ERROR IN BUILD";

// Each stop names the check that made it (the caller's place).
[[noreturn]] void build_stop(ErrorCode code, SourcePlace where = SourcePlace::current()) {
  halt(kBuildText, code, where);
}
[[noreturn]] void build_stop(platform::OsError error, SourcePlace where = SourcePlace::current()) {
  halt(kBuildText, os_code(error), where);
}

void write_or_stop(platform::File& file, uint64_t offset, const void* data, size_t count) {
  platform::IoResult r = file.write_at(offset, data, count);
  if (r.error) build_stop(as_os_error(r.error));
}

// ---- Sorting fixed-size entries -----------------------------------------------
// Entries are compared as whole byte strings (image, then the big-endian
// record number), so a most-significant-digit radix sort orders them; levels
// where every entry has the same byte are passed over without moving data.

// Entry size as a compile-time constant for the sizes of this system's keys,
// so that the copies compile to a few moves; 0 = known only at run time.
template <size_t kSize>
struct EntrySize {
  size_t es;
  size_t operator()() const { return kSize ? kSize : es; }
};

template <size_t kSize>
void insertion_sort(uint8_t* a, size_t n, EntrySize<kSize> size, size_t depth) {
  const size_t es = size();
  uint8_t tmp[kKeyPageSize];
  for (size_t i = 1; i < n; ++i) {
    uint8_t* item = a + i * es;
    size_t j = i;
    while (j > 0 && std::memcmp(a + (j - 1) * es + depth, item + depth, es - depth) > 0) --j;
    if (j == i) continue;
    std::memcpy(tmp, item, es);
    std::memmove(a + (j + 1) * es, a + j * es, (i - j) * es);
    std::memcpy(a + j * es, tmp, es);
  }
}

template <size_t kSize>
void radix_sort(uint8_t* a, uint8_t* scratch, size_t n, EntrySize<kSize> size, size_t depth) {
  const size_t es = size();
  size_t count[256];
  for (;;) {
    if (n < 2 || depth >= es) return;
    if (n <= 32) {
      insertion_sort(a, n, size, depth);
      return;
    }
    std::fill(std::begin(count), std::end(count), 0);
    for (size_t i = 0; i < n; ++i) ++count[a[i * es + depth]];
    if (count[a[depth]] == n) {
      ++depth;
      continue;
    }
    break;
  }
  size_t start[256];
  size_t next[256];
  size_t sum = 0;
  for (int b = 0; b < 256; ++b) {
    start[b] = next[b] = sum;
    sum += count[b];
  }
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* item = a + i * es;
    std::memcpy(scratch + next[item[depth]]++ * es, item, es);
  }
  std::memcpy(a, scratch, n * es);
  for (int b = 0; b < 256; ++b)
    if (count[b] > 1) radix_sort(a + start[b] * es, scratch, count[b], size, depth + 1);
}

void sort_entries(uint8_t* a, uint8_t* scratch, size_t n, size_t es) {
  switch (es) {
    case 8:
      return radix_sort(a, scratch, n, EntrySize<8>{es}, 0);
    case 14:
      return radix_sort(a, scratch, n, EntrySize<14>{es}, 0);
    case 16:
      return radix_sort(a, scratch, n, EntrySize<16>{es}, 0);
    case 24:
      return radix_sort(a, scratch, n, EntrySize<24>{es}, 0);
    case 28:
      return radix_sort(a, scratch, n, EntrySize<28>{es}, 0);
    case 34:
      return radix_sort(a, scratch, n, EntrySize<34>{es}, 0);
    default:
      return radix_sort(a, scratch, n, EntrySize<0>{es}, 0);
  }
}

// ---- Writing the packed tree ----------------------------------------------------

class TreeWriter {
 public:
  TreeWriter(platform::File& file, const KeyDef& key, uint64_t entries)
      : file_(file),
        key_(key),
        kl_(key.length),
        es_(key_entry_size(key.length)),
        m_(key_max_entries(key.length)),
        entries_(entries) {
    // Node counts per level, leaves first; pages are numbered from the root.
    uint64_t nodes = entries == 0 ? 1 : (entries + m_ - 1) / m_;
    counts_.push_back(nodes);
    while (nodes > 1) {
      nodes = (nodes + m_ - 1) / m_;
      counts_.push_back(nodes);
    }
    std::reverse(counts_.begin(), counts_.end());  // root level first
    uint64_t page = 1;
    for (uint64_t c : counts_) {
      starts_.push_back(page);
      page += c;
    }
    highest_ = page - 1;
    if (highest_ > UINT32_MAX || counts_.size() > UINT16_MAX) build_stop(kInsufficientMemory);
    highs_.reserve(counts_.back() * kl_);
    buffer_.resize(kBufferPages * kKeyPageSize);
  }

  // Takes the next entry in key order: image, then record number big-endian.
  void add(const uint8_t* item) {
    const uint32_t record = uint32_t{item[kl_]} << 24 | uint32_t{item[kl_ + 1]} << 16 |
                            uint32_t{item[kl_ + 2]} << 8 | item[kl_ + 3];
    if (added_ == 0) first_record_ = record;
    last_record_ = record;
    uint8_t* node = buffer_.data() + buffered_ * kKeyPageSize;
    uint8_t* entry = node + kNodeEntriesAt + in_leaf_ * es_;
    put_u32(entry, record);
    std::memcpy(entry + kEntryNumberSize, item, kl_);
    ++in_leaf_;
    ++added_;
    if (in_leaf_ == m_ || added_ == entries_) close_leaf();
  }

  void finish() {
    const size_t leaf_level = counts_.size() - 1;
    if (entries_ == 0) {
      std::vector<uint8_t> empty(kKeyPageSize, 0);
      write_or_stop(file_, kKeyPageSize, empty.data(), empty.size());
    }
    flush_leaves();
    // Inner levels, from the level above the leaves up to the root.
    std::vector<uint8_t> child_highs = std::move(highs_);
    for (size_t t = leaf_level; t-- > 0;) {
      const uint64_t children = counts_[t + 1];
      std::vector<uint8_t> level(counts_[t] * kKeyPageSize, 0);
      std::vector<uint8_t> highs(counts_[t] * kl_);
      for (uint64_t j = 0; j < counts_[t]; ++j) {
        uint8_t* node = level.data() + j * kKeyPageSize;
        uint64_t from = j * m_, to = std::min<uint64_t>(from + m_, children);
        for (uint64_t c = from; c < to; ++c) {
          uint8_t* entry = node + kNodeEntriesAt + (c - from) * es_;
          put_u32(entry, static_cast<uint32_t>(starts_[t + 1] + c));
          std::memcpy(entry + kEntryNumberSize, &child_highs[c * kl_], kl_);
        }
        std::memcpy(&highs[j * kl_], &child_highs[(to - 1) * kl_], kl_);
        link(node, t, j, static_cast<int>(to - from));
      }
      write_or_stop(file_, starts_[t] * kKeyPageSize, level.data(), level.size());
      child_highs = std::move(highs);
    }
    KeyHeader h = empty_key_header(key_);
    h.root = 1;
    h.entries = static_cast<uint32_t>(entries_);
    h.highest_page = static_cast<uint32_t>(highest_);
    h.last_leaf = static_cast<uint32_t>(highest_);
    h.first_record = entries_ ? first_record_ : 0;
    h.last_record = entries_ ? last_record_ : 0;
    h.levels = static_cast<uint16_t>(counts_.size());
    std::vector<uint8_t> page0(kKeyPageSize, 0);
    encode_key_header(h, page0.data());
    write_or_stop(file_, 0, page0.data(), page0.size());
  }

 private:
  static constexpr size_t kBufferPages = 256;

  // Count, next, previous and parent of node j on level t (0 = root level).
  void link(uint8_t* node, size_t t, uint64_t j, int count) {
    const uint64_t page = starts_[t] + j;
    node[kNodeCountAt] = static_cast<uint8_t>(count);
    put_u32(node + kNodeNextAt, j + 1 < counts_[t] ? static_cast<uint32_t>(page + 1) : 0);
    put_u32(node + kNodePrevAt, j > 0 ? static_cast<uint32_t>(page - 1) : 0);
    put_u32(node + kNodeParentAt, t > 0 ? static_cast<uint32_t>(starts_[t - 1] + j / m_) : 0);
  }

  void close_leaf() {
    uint8_t* node = buffer_.data() + buffered_ * kKeyPageSize;
    const size_t leaf_level = counts_.size() - 1;
    link(node, leaf_level, leaves_, in_leaf_);
    const uint8_t* last = node + kNodeEntriesAt + (in_leaf_ - 1) * es_ + kEntryNumberSize;
    highs_.insert(highs_.end(), last, last + kl_);
    ++leaves_;
    in_leaf_ = 0;
    if (++buffered_ == kBufferPages) flush_leaves();
  }

  void flush_leaves() {
    if (buffered_ == 0) return;
    const uint64_t first_page = starts_.back() + leaves_ - buffered_;
    write_or_stop(file_, first_page * kKeyPageSize, buffer_.data(), buffered_ * kKeyPageSize);
    std::fill(buffer_.begin(), buffer_.begin() + buffered_ * kKeyPageSize, 0);
    buffered_ = 0;
  }

  platform::File& file_;
  const KeyDef& key_;
  const size_t kl_;
  const size_t es_;
  const int m_;
  const uint64_t entries_;
  std::vector<uint64_t> counts_;
  std::vector<uint64_t> starts_;
  uint64_t highest_ = 0;
  std::vector<uint8_t> highs_;   // last image of each leaf
  std::vector<uint8_t> buffer_;  // leaves not yet written
  size_t buffered_ = 0;
  uint64_t leaves_ = 0;
  int in_leaf_ = 0;
  uint64_t added_ = 0;
  uint32_t first_record_ = 0;
  uint32_t last_record_ = 0;
};

// Reads one spilled run back in chunks.
class RunReader {
 public:
  RunReader(platform::File& file, uint64_t offset, uint64_t count, size_t es, size_t chunk_items)
      : file_(file), offset_(offset), left_(count), es_(es), buffer_(std::max<size_t>(chunk_items, 1) * es) {}

  const uint8_t* current() const { return buffer_.data() + at_ * es_; }
  // Moves to the next entry; false when the run is used up.
  bool advance() {
    if (++at_ < held_) return true;
    if (left_ == 0) return false;
    size_t items = std::min<uint64_t>(left_, buffer_.size() / es_);
    platform::IoResult r = file_.read_at(offset_, buffer_.data(), items * es_);
    if (r.error) build_stop(as_os_error(r.error));
    if (r.bytes < items * es_) build_stop(kInvalidKeyFile);
    offset_ += items * es_;
    left_ -= items;
    held_ = items;
    at_ = 0;
    return true;
  }

 private:
  platform::File& file_;
  uint64_t offset_;
  uint64_t left_;
  size_t es_;
  std::vector<uint8_t> buffer_;
  size_t held_ = 0;
  size_t at_ = 0;
};

}  // namespace

KeyBuilder::KeyBuilder(const KeyDef& key, std::string key_path, size_t memory_budget)
    : key_(key),
      path_(std::move(key_path)),
      work_path_(key_work_file_name(path_)),
      es_(key_entry_size(key.length)),
      capacity_(std::max<size_t>(memory_budget / (2 * es_), 2)) {}

KeyBuilder::~KeyBuilder() {
  if (work_) {
    work_.reset();
    platform::services().files->remove(work_path_);
  }
}

void KeyBuilder::reserve(size_t records) {
  const size_t items = std::min(records, capacity_);
  // The sort needs the entries and a scratch copy of them. Beyond a terabyte
  // the request can only fail; refusing it here also keeps memory checkers,
  // which abort on such requests, out of the way.
  constexpr size_t kLargestRequest = size_t{1} << 40;
  if (items > items_.max_size() / (2 * es_) || items * es_ > kLargestRequest) build_stop(kInsufficientMemory);
  try {
    items_.reserve(items * es_);
  } catch (const std::bad_alloc&) {
    build_stop(kInsufficientMemory);
  }
}

void KeyBuilder::add(uint32_t record_number, const uint8_t* record) {
  if (count_ == capacity_) spill();
  const size_t at = count_ * es_;
  if (items_.size() < at + es_) {
    try {
      items_.resize(std::min(std::max(items_.capacity(), at + es_), capacity_ * es_));
    } catch (const std::bad_alloc&) {
      build_stop(kInsufficientMemory);
    }
  }
  uint8_t* item = items_.data() + at;
  build_key_image(key_, record, item);
  if (key_image_is_skipped(key_, {item, key_.length})) return;
  uint8_t* r = item + key_.length;
  r[0] = static_cast<uint8_t>(record_number >> 24);
  r[1] = static_cast<uint8_t>(record_number >> 16);
  r[2] = static_cast<uint8_t>(record_number >> 8);
  r[3] = static_cast<uint8_t>(record_number);
  ++count_;
  ++total_;
}

// Sorts the entries held in memory and appends them to the work file as a run.
void KeyBuilder::spill() {
  if (count_ == 0) return;
  try {
    scratch_.resize(count_ * es_);
  } catch (const std::bad_alloc&) {
    build_stop(kInsufficientMemory);
  }
  sort_entries(items_.data(), scratch_.data(), count_, es_);
  if (!work_) {
    int error = 0;
    // The work file is always a new file: a leftover of an interrupted
    // rebuild (or anything planted under its name) is removed first, and
    // whatever appears there before the create is refused, never written.
    platform::services().files->remove(work_path_);
    work_ = platform::services().files->open(work_path_, platform::Access::kCreateNew, error);
    if (!work_) build_stop(as_os_error(error));
  }
  write_or_stop(*work_, work_size_, items_.data(), count_ * es_);
  runs_.push_back({work_size_, count_});
  work_size_ += count_ * es_;
  count_ = 0;
}

void KeyBuilder::finish() {
  int error = 0;
  std::unique_ptr<platform::File> out =
      platform::services().files->open(path_, platform::Access::kCreate, error);
  if (!out) build_stop(as_os_error(error));
  try {
    write_tree(*out);
  } catch (const std::bad_alloc&) {
    build_stop(kInsufficientMemory);
  }
  if (work_) {
    work_.reset();
    platform::services().files->remove(work_path_);
  }
}

void KeyBuilder::write_tree(platform::File& out) {
  TreeWriter tree(out, key_, total_);
  if (runs_.empty()) {
    scratch_.resize(count_ * es_);
    sort_entries(items_.data(), scratch_.data(), count_, es_);
    std::vector<uint8_t>().swap(scratch_);
    for (size_t i = 0; i < count_; ++i) tree.add(items_.data() + i * es_);
    tree.finish();
    return;
  }
  spill();
  std::vector<uint8_t>().swap(items_);
  std::vector<uint8_t>().swap(scratch_);

  // Merge the runs: each reads through its own share of the budget.
  const size_t chunk = capacity_ * 2 / runs_.size();
  std::vector<std::unique_ptr<RunReader>> readers;
  for (const Run& run : runs_)
    readers.push_back(std::make_unique<RunReader>(*work_, run.offset, run.count, es_, chunk));
  const size_t es = es_;
  auto later = [es](const RunReader* a, const RunReader* b) {
    return std::memcmp(a->current(), b->current(), es) > 0;
  };
  std::priority_queue<RunReader*, std::vector<RunReader*>, decltype(later)> heap(later);
  for (auto& r : readers)
    if (r->advance()) heap.push(r.get());
  while (!heap.empty()) {
    RunReader* r = heap.top();
    heap.pop();
    tree.add(r->current());
    if (r->advance()) heap.push(r);
  }
  tree.finish();
}

void rebuild_key(const KeyDef& key, const std::string& key_path, RecordSource& source, size_t memory_budget) {
  KeyBuilder builder(key, key_path, memory_budget);
  uint32_t number = 0;
  const uint8_t* record = nullptr;
  while (source.next(number, record)) builder.add(number, record);
  builder.finish();
}

}  // namespace storage
