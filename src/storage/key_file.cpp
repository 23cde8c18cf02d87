#include "storage/key_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/large_blocks.h"
#include "platform/services.h"
#include "storage/halt.h"

namespace storage {
namespace {

constexpr char kGetNode[] = "ERROR IN GETNODE";
constexpr char kPutNode[] = "ERROR IN PUTNODE";
constexpr int kMaxEntrySize = 255 + kEntryNumberSize;

char base36(int digit) { return static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10); }

std::string replace_extension(const std::string& path, const std::string& extension) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "." + extension;
  return path.substr(0, dot + 1) + extension;
}

// Entry moves inside one node; the space freed at the end is zeroed so that
// unused space stays zero.
void node_insert(KeyNode& node, int index, const uint8_t* entry, int es) {
  int n = node.count();
  std::memmove(node.entry(index + 1, es), node.entry(index, es), static_cast<size_t>(n - index) * es);
  std::memcpy(node.entry(index, es), entry, es);
  node.set_count(n + 1);
}

void node_remove(KeyNode& node, int index, int es) {
  int n = node.count();
  std::memmove(node.entry(index, es), node.entry(index + 1, es), static_cast<size_t>(n - index - 1) * es);
  std::memset(node.entry(n - 1, es), 0, es);
  node.set_count(n - 1);
}

void node_append(KeyNode& node, const uint8_t* entry, int es) { node_insert(node, node.count(), entry, es); }

}  // namespace

std::string key_file_name(const std::string& data_path, int key_number) {
  std::string ext = "K";
  ext += base36(key_number / 36 % 36);
  ext += base36(key_number % 36);
  return replace_extension(data_path, ext);
}

std::string key_work_file_name(const std::string& key_path) { return replace_extension(key_path, "KTP"); }

// A write-through cache of node pages read or written lately, each in the
// slot of its page number modulo the slot count (direct-mapped), so that
// stepping through a leaf and the nodes an insert touches cost no repeated
// reads. The slots grow with the file, up to kMaxSlots, so that the inner
// levels of a large key stay here while a pass or a batch goes through its
// leaves; from one large block of pages on they live in large blocks (see
// platform/large_blocks.h). Emptying raises a generation instead of touching
// every slot.
struct KeyFile::Cache {
  static constexpr size_t kMinSlots = 32;
  static constexpr size_t kSlotsPerBlock = platform::kLargeBlockBytes / kKeyPageSize;
  static constexpr size_t kMaxSlots = 8 * kSlotsPerBlock;  // 16 MiB of pages
  struct Tag {
    uint32_t page = 0;
    uint32_t generation = 0;
  };
  std::vector<Tag> tags = std::vector<Tag>(kMinSlots);
  std::vector<uint8_t> small = std::vector<uint8_t>(kMinSlots * kKeyPageSize);
  std::vector<platform::LargeBlock> large;
  uint32_t generation = 1;

  uint8_t* bytes(size_t i) {
    return large.empty() ? small.data() + i * kKeyPageSize
                         : large[i / kSlotsPerBlock].get() + (i % kSlotsPerBlock) * kKeyPageSize;
  }
  // Room for pages up to `highest_page`, as far as the bound allows.
  void fit(uint32_t highest_page) {
    if (highest_page < tags.size() || tags.size() >= kMaxSlots) return;
    const size_t slots = std::min(kMaxSlots, std::bit_ceil(size_t{highest_page} + 1));
    tags.assign(slots, Tag{});
    if (slots >= kSlotsPerBlock) {
      std::vector<uint8_t>().swap(small);
      large.resize(slots / kSlotsPerBlock);
    } else {
      small.assign(slots * kKeyPageSize, 0);
    }
  }
  bool find(uint32_t page, KeyNode& node) {
    const size_t i = page & (tags.size() - 1);
    if (tags[i].generation != generation || tags[i].page != page) return false;
    node.page = page;
    std::memcpy(node.bytes.data(), bytes(i), kKeyPageSize);
    return true;
  }
  void keep(const KeyNode& node) {
    const size_t i = node.page & (tags.size() - 1);
    tags[i] = Tag{node.page, generation};
    std::memcpy(bytes(i), node.bytes.data(), kKeyPageSize);
  }
  void clear() {
    if (++generation != 0) return;
    for (Tag& t : tags) t.generation = 0;
    generation = 1;
  }
};

namespace {

// Beyond the entry size, the header must describe a tree this code can walk
// without leaving the page: M entries fit in a node, and there are at least
// as many pages as levels.
bool header_fits(const KeyHeader& h, int es) {
  if (h.entry_size != es || h.max_entries < 2 || h.max_entries * es > kNodeSpace) return false;
  return h.highest_page != 0 && h.levels != 0 && h.levels <= h.highest_page && h.last_leaf != 0 &&
         h.last_leaf <= h.highest_page;
}

}  // namespace

KeyFile::KeyFile(const KeyDef& key) : key_(key), cache_(std::make_unique<Cache>()) {}
KeyFile::~KeyFile() = default;

platform::OsError KeyFile::create(const std::string& path, const KeyDef& key) {
  int error = 0;
  std::unique_ptr<platform::File> file =
      platform::services().files->open(path, platform::Access::kCreate, error);
  if (!file) return as_os_error(error);
  std::array<uint8_t, 2 * kKeyPageSize> bytes{};
  encode_key_header(empty_key_header(key), bytes.data());
  platform::IoResult r = file->write_at(0, bytes.data(), bytes.size());
  if (r.error) halt_io(path, as_os_error(r.error));
  return platform::kOk;
}

ErrorCode KeyFile::open(const std::string& path, platform::Access access, std::string_view stop_text) {
  close();
  int error = 0;
  std::unique_ptr<platform::File> file = platform::services().files->open(path, access, error);
  if (!file) return error == platform::kFileNotFound ? kRebuildKeys : os_code(as_os_error(error));

  uint8_t raw[kKeyHeaderSize];
  platform::IoResult r = file->read_at(0, raw, sizeof raw);
  if (r.error) halt_io(path, as_os_error(r.error));
  if (r.bytes < sizeof raw) return kInvalidKeyFile;
  KeyHeader h = decode_key_header(raw);
  const int es = key_entry_size(key_.length);
  if (!header_fits(h, es)) return kInvalidKeyFile;

  const std::string stop(stop_text);
  if (h.root == 0 || h.root > h.highest_page) halt(stop, kInvalidKeyFile);
  KeyNode root;
  root.page = h.root;
  r = file->read_at(uint64_t{h.root} * kKeyPageSize, root.bytes.data(), kKeyPageSize);
  if (r.error || r.bytes < kKeyPageSize || root.count() > h.max_entries) halt(stop, kInvalidKeyFile);
  // Every page up to the highest must be in the file: the highest page bounds
  // every walk, so it may not claim more than the file's length holds.
  const uint64_t size = file->size(error);
  if (error) halt_io(path, as_os_error(error));
  if ((uint64_t{h.highest_page} + 1) * kKeyPageSize > size) return kInvalidKeyFile;

  file_ = std::move(file);
  path_ = path;
  header_ = h;
  root_ = root;
  es_ = es;
  kl_ = key_.length;
  m_ = h.max_entries;
  cache_->clear();
  tree_changed();
  return kNoError;
}

bool KeyFile::reload() {
  uint8_t raw[kKeyHeaderSize];
  platform::IoResult r = file_->read_at(0, raw, sizeof raw);
  if (r.error) io_stop(as_os_error(r.error));
  const KeyHeader h = decode_key_header(raw);
  if (r.bytes < sizeof raw || !header_fits(h, es_) || h.max_entries != m_ || h.root == 0 ||
      h.root > h.highest_page)
    halt(kGetNode, kInvalidKeyFile);
  KeyNode root;
  root.page = h.root;
  r = file_->read_at(uint64_t{h.root} * kKeyPageSize, root.bytes.data(), kKeyPageSize);
  if (r.error) io_stop(as_os_error(r.error));
  if (r.bytes < kKeyPageSize || root.count() > m_) halt(kGetNode, kInvalidKeyFile);
  // As at OPEN: the highest page bounds every walk, so the file must hold it.
  int error = 0;
  const uint64_t size = file_->size(error);
  if (error) io_stop(as_os_error(error));
  if ((uint64_t{h.highest_page} + 1) * kKeyPageSize > size) halt(kGetNode, kInvalidKeyFile);
  uint8_t held[kKeyHeaderSize];
  encode_key_header(header_, held);
  const bool changed =
      std::memcmp(raw, held, sizeof raw) != 0 || root.page != root_.page || root.bytes != root_.bytes;
  header_ = h;
  root_ = root;
  // Any page may have changed, also under a header that reads the same:
  // positions are found again by their entry. A walk goes on only when
  // nothing it could see changed (confirm_walk() covers the rest).
  cache_->clear();
  ++version_;
  if (changed) ++walk_version_;
  return changed;
}

void KeyFile::close() {
  file_.reset();
  cache_->clear();
  tree_changed();
}

void KeyFile::io_stop(platform::OsError error, SourcePlace where) const { halt_io(path_, error, where); }

// ---- Pages ------------------------------------------------------------------

KeyNode KeyFile::read_node(uint32_t page) {
  KeyNode node;
  read_node(page, node);
  return node;
}

void KeyFile::read_node(uint32_t page, KeyNode& node) {
  if (page == 0 || page > header_.highest_page) halt(kGetNode, kInvalidKeyFile);
  if (page == header_.root) {
    node = root_;
    return;
  }
  if (cache_->find(page, node)) return;
  node.page = page;
  platform::IoResult r = file_->read_at(uint64_t{page} * kKeyPageSize, node.bytes.data(), kKeyPageSize);
  if (r.error) io_stop(as_os_error(r.error));
  if (r.bytes < kKeyPageSize || node.count() > m_) halt(kGetNode, kInvalidKeyFile);
  cache_->fit(header_.highest_page);
  cache_->keep(node);
}

void KeyFile::write_node(const KeyNode& node) {
  if (node.page == 0 || node.page > header_.highest_page) halt(kPutNode, kInvalidKeyFile);
  platform::IoResult r = file_->write_at(uint64_t{node.page} * kKeyPageSize, node.bytes.data(), kKeyPageSize);
  if (r.error) io_stop(as_os_error(r.error));
  if (node.page == header_.root) root_ = node;
  cache_->fit(header_.highest_page);
  cache_->keep(node);
}

void KeyFile::clear_node(uint32_t page) {
  KeyNode zero;
  zero.page = page;
  write_node(zero);
}

void KeyFile::write_header() {
  uint8_t raw[kKeyHeaderSize];
  encode_key_header(header_, raw);
  platform::IoResult r = file_->write_at(0, raw, sizeof raw);
  if (r.error) io_stop(as_os_error(r.error));
}

void KeyFile::flush() {
  if (int error = file_->flush()) io_stop(as_os_error(error));
}

int KeyFile::try_flush() { return file_->flush(); }

KeyNode KeyFile::new_node(uint32_t prev, uint32_t next, uint32_t parent) {
  KeyNode node;
  node.page = ++header_.highest_page;
  node.set_prev(prev);
  node.set_next(next);
  node.set_parent(parent);
  return node;
}

// ---- Searching --------------------------------------------------------------

const uint8_t* KeyFile::normalized(std::span<const uint8_t> image) {
  scratch_.assign(kl_, 0);
  std::memcpy(scratch_.data(), image.data(), std::min<size_t>(image.size(), kl_));
  return scratch_.data();
}

int KeyFile::leaf_lower_bound(const KeyNode& leaf, const uint8_t* image, uint32_t record, Match match) const {
  // The first entry above the value; equal entries qualify by record number.
  int lo = 0, hi = leaf.count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = std::memcmp(leaf.image(mid, es_), image, kl_);
    bool qualifies = c > 0;
    if (c == 0) {
      uint32_t r = leaf.number(mid, es_);
      qualifies = match == Match::kImageOnly || (match == Match::kRecordAtLeast ? r >= record : r > record);
    }
    if (qualifies)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

int KeyFile::inner_bound(const KeyNode& node, const uint8_t* image, bool above) const {
  // The first entry whose image is not below the value (above: above it).
  int lo = 0, hi = node.count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = std::memcmp(node.image(mid, es_), image, kl_);
    if (above ? c > 0 : c >= 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

bool KeyFile::holds_place(uint32_t child, int level, const uint8_t* image, uint32_t record, Match match) {
  KeyNode node = read_node(child);
  for (; level < header_.levels; ++level) {
    if (node.count() == 0) return true;  // not a sound tree: the walk from here decides
    read_node(node.number(node.count() - 1, es_), node);
  }
  if (node.count() == 0) return true;
  const int highest = node.count() - 1;
  const int c = std::memcmp(node.image(highest, es_), image, kl_);
  if (c != 0) return c > 0;
  const uint32_t r = node.number(highest, es_);
  return match == Match::kImageOnly || (match == Match::kRecordAtLeast ? r >= record : r > record);
}

void KeyFile::fill(KeyPosition& pos, const KeyNode& leaf, int index) const {
  pos.page = leaf.page;
  pos.index = index;
  pos.version = version_;
  if (index < leaf.count()) {
    pos.record = leaf.number(index, es_);
    pos.image.assign(leaf.image(index, es_), leaf.image(index, es_) + kl_);
  }
}

FindResult KeyFile::locate(const uint8_t* image, uint32_t record, Match match, KeyPosition& pos,
                           KeyNode& leaf) {
  start_walk(pos);
  if (match == Match::kRecordAbove && locate_after_value(image, record, pos, leaf))
    return FindResult::kGreater;
  KeyNode node = root_;
  bool past_end = false;
  for (int level = 1; level < header_.levels && !past_end; ++level) {
    for (uint32_t steps = 0;; ++steps) {
      // Inner nodes: the first entry whose image is not below the value.
      int lo = inner_bound(node, image, false);
      if (lo < node.count() && match != Match::kImageOnly &&
          std::memcmp(node.image(lo, es_), image, kl_) == 0) {
        // The entries whose image equals the value do not say which record
        // numbers lie under each child; the highest entry under a child
        // does, and rises from child to child. The first child whose
        // highest entry is not below (image, record) holds the place, so
        // the leaves between need no walk.
        int hi = inner_bound(node, image, true);
        while (lo < hi) {
          int mid = (lo + hi) / 2;
          if (holds_place(node.number(mid, es_), level + 1, image, record, match))
            hi = mid;
          else
            lo = mid + 1;
        }
      }
      if (lo < node.count()) {
        read_node(node.number(lo, es_), node);
        break;
      }
      if (node.next() == 0) {
        past_end = true;
        break;
      }
      if (steps > walk_limit()) halt(kGetNode, kInvalidKeyFile);
      read_node(node.next(), node);
    }
  }
  if (!past_end) {
    for (uint32_t steps = 0;; ++steps) {
      int i = leaf_lower_bound(node, image, record, match);
      if (i < node.count()) {
        fill(pos, node, i);
        leaf = node;
        bool equal = std::memcmp(node.image(i, es_), image, kl_) == 0;
        bool exact = equal && (match == Match::kImageOnly ||
                               (match == Match::kRecordAtLeast && node.number(i, es_) == record));
        return exact ? FindResult::kExact : FindResult::kGreater;
      }
      if (node.next() == 0) break;
      if (steps > walk_limit()) halt(kGetNode, kInvalidKeyFile);
      read_node(node.next(), node);
    }
  } else {
    read_node(header_.last_leaf, node);
  }
  // After the last entry of the last leaf; the position keeps the value sought.
  fill(pos, node, node.count());
  pos.record = record;
  pos.image.assign(image, image + kl_);
  leaf = node;
  return FindResult::kPastEnd;
}

// The place of (image, record) when every entry of the value has a lower
// record number (an ADD's new record): the first entry above the value, found
// by one descent on the value alone, without looking under the children that
// hold the value. The entry before the place shows whether that holds; when
// it does not, or the descent leaves the tree's usual shape, false, and the
// full search decides.
bool KeyFile::locate_after_value(const uint8_t* image, uint32_t record, KeyPosition& pos, KeyNode& leaf) {
  KeyNode node = root_;
  for (int level = 1; level < header_.levels; ++level) {
    const int i = inner_bound(node, image, true);
    if (i == node.count()) return false;
    read_node(node.number(i, es_), node);
  }
  const int i = inner_bound(node, image, true);  // leaf entries are laid out as inner ones
  if (i == node.count()) return false;
  const uint8_t* before = nullptr;
  uint32_t before_record = 0;
  KeyNode previous;
  if (i > 0) {
    before = node.image(i - 1, es_);
    before_record = node.number(i - 1, es_);
  } else if (node.prev() != 0) {
    read_node(node.prev(), previous);
    if (previous.count() == 0) return false;
    before = previous.image(previous.count() - 1, es_);
    before_record = previous.number(previous.count() - 1, es_);
  }
  if (before && std::memcmp(before, image, kl_) == 0 && before_record > record) return false;
  fill(pos, node, i);
  leaf = node;
  return true;
}

FindResult KeyFile::find(std::span<const uint8_t> image, KeyPosition& pos) {
  KeyNode leaf;
  return locate(normalized(image), 0, Match::kImageOnly, pos, leaf);
}

FindResult KeyFile::find(std::span<const uint8_t> image, uint32_t record, KeyPosition& pos) {
  KeyNode leaf;
  return locate(normalized(image), record, Match::kRecordAtLeast, pos, leaf);
}

bool KeyFile::leaf_of_first(KeyNode& leaf) {
  leaf = root_;
  for (int level = 1; level < header_.levels; ++level) {
    if (leaf.count() == 0) return false;
    read_node(leaf.number(0, es_), leaf);
  }
  return true;
}

bool KeyFile::first(KeyPosition& pos) {
  start_walk(pos);
  KeyNode leaf;
  if (!leaf_of_first(leaf)) {
    pos = KeyPosition{};
    return false;
  }
  if (leaf.count() > 0) {
    fill(pos, leaf, 0);
    return true;
  }
  fill(pos, leaf, 0);
  if (step_forward(pos)) return true;
  pos = KeyPosition{};
  return false;
}

bool KeyFile::last(KeyPosition& pos) {
  start_walk(pos);
  KeyNode leaf = read_node(header_.last_leaf);
  fill(pos, leaf, leaf.count());
  if (step_back(pos)) return true;
  pos = KeyPosition{};
  return false;
}

// The next step begins a new walk.
void KeyFile::start_walk(KeyPosition& pos) { pos.heading = 0; }

// A step continues the position's walk when it goes the same way on the same
// state of the tree; otherwise it begins a new walk, allowed as many leaves
// as the file has pages and as many entries as the key holds.
void KeyFile::begin_step(KeyPosition& pos, int heading) const {
  if (pos.heading == heading && pos.walk_version == walk_version_) return;
  pos.heading = heading;
  pos.walk_version = walk_version_;
  pos.leaves_left = walk_limit();
  pos.entries_left = header_.entries;
}

// The walk leaves leaf `from` for its neighbour.
void KeyFile::cross_leaf(KeyPosition& pos, uint32_t from) {
  if (pos.leaves_left == 0) confirm_walk(pos, from);
  --pos.leaves_left;
}

// Moves `pos` onto entry `index` of `leaf` as one step of a walk.
void KeyFile::deliver(KeyPosition& pos, const KeyNode& leaf, int index) {
  if (pos.entries_left == 0) confirm_walk(pos, leaf.page);
  --pos.entries_left;
  fill(pos, leaf, index);
}

void KeyFile::confirm_walk(KeyPosition& pos, uint32_t from) {
  KeyNode leaf = read_node(from);
  uint64_t leaves = 0;
  uint64_t entries = leaf.count();
  for (uint32_t link = pos.heading > 0 ? leaf.next() : leaf.prev(); link != 0;
       link = pos.heading > 0 ? leaf.next() : leaf.prev()) {
    if (++leaves > walk_limit()) halt(kGetNode, kInvalidKeyFile);
    read_node(link, leaf);
    entries += leaf.count();
  }
  // Both at least 1: the walk is crossing out of `from`, or delivering one
  // of its entries.
  pos.leaves_left = leaves;
  pos.entries_left = entries;
}

bool KeyFile::step_forward(KeyPosition& pos) {
  begin_step(pos, 1);
  KeyNode leaf = read_node(pos.page);
  if (pos.index + 1 < leaf.count()) {
    deliver(pos, leaf, pos.index + 1);
    return true;
  }
  while (leaf.next() != 0) {
    cross_leaf(pos, leaf.page);
    read_node(leaf.next(), leaf);
    if (leaf.count() > 0) {
      deliver(pos, leaf, 0);
      return true;
    }
  }
  return false;
}

bool KeyFile::step_back(KeyPosition& pos) {
  begin_step(pos, -1);
  KeyNode leaf = read_node(pos.page);
  int index = std::min(pos.index, leaf.count()) - 1;
  if (index >= 0) {
    deliver(pos, leaf, index);
    return true;
  }
  while (leaf.prev() != 0) {
    cross_leaf(pos, leaf.page);
    read_node(leaf.prev(), leaf);
    if (leaf.count() > 0) {
      deliver(pos, leaf, leaf.count() - 1);
      return true;
    }
  }
  return false;
}

FindResult KeyFile::relocate(KeyPosition& pos) {
  if (!pos.valid()) return FindResult::kPastEnd;
  if (pos.version == version_) {
    KeyNode leaf = read_node(pos.page);
    return pos.index < leaf.count() ? FindResult::kExact : FindResult::kPastEnd;
  }
  // Pages keep their role (a leaf stays a leaf or is cleared), so an entry
  // still found where the position saw it is the entry itself: no descent.
  if (pos.page <= header_.highest_page) {
    KeyNode leaf = read_node(pos.page);
    if (pos.index < leaf.count() && leaf.number(pos.index, es_) == pos.record &&
        pos.image.size() == size_t(kl_) &&
        std::memcmp(leaf.image(pos.index, es_), pos.image.data(), kl_) == 0) {
      pos.version = version_;
      return FindResult::kExact;
    }
  }
  KeyPosition found;
  KeyNode leaf;
  FindResult r = locate(normalized(pos.image), pos.record, Match::kRecordAtLeast, found, leaf);
  if (r == FindResult::kPastEnd) {
    pos.page = found.page;
    pos.index = found.index;
    pos.version = found.version;
    start_walk(pos);
  } else {
    pos = std::move(found);
  }
  return r;
}

bool KeyFile::next(KeyPosition& pos) {
  if (!pos.valid()) return false;
  if (pos.version != version_) {
    FindResult r = relocate(pos);
    if (r != FindResult::kExact) return r == FindResult::kGreater;
  }
  return step_forward(pos);
}

bool KeyFile::previous(KeyPosition& pos) {
  if (!pos.valid()) return false;
  if (pos.version == version_) return step_back(pos);
  // The entry may have vanished: step back from where it would be, and keep
  // the position as it was when nothing lies below it.
  KeyPosition moved = pos;
  relocate(moved);
  if (!step_back(moved)) return false;
  pos = std::move(moved);
  return true;
}

// ---- Insert -----------------------------------------------------------------

namespace {
constexpr char kAddKeyText[] = "ERROR IN ADDKEY ";
constexpr char kDeleteKeyText[] = "UNABLE TO DELETE KEY";
}  // namespace

int KeyFile::index_in_parent(const KeyNode& parent, uint32_t child) const {
  for (int i = 0; i < parent.count(); ++i)
    if (parent.number(i, es_) == child) return i;
  return -1;
}

void KeyFile::set_parent(uint32_t child, uint32_t parent) {
  KeyNode node = read_node(child);
  if (node.parent() == parent) return;
  node.set_parent(parent);
  write_node(node);
}

// The last image of `page` has changed: carries it into the parent's entry
// for the page, and on upwards while that entry is the last of its node.
void KeyFile::propagate_high(uint32_t page, Stop stop) {
  KeyNode node = read_node(page);
  for (int level = 0; level < header_.levels; ++level) {
    if (node.parent() == 0 || node.count() == 0) return;
    KeyNode parent = read_node(node.parent());
    int i = index_in_parent(parent, node.page);
    if (i < 0) halt(stop.text, stop.code);
    const uint8_t* high = node.image(node.count() - 1, es_);
    if (std::memcmp(parent.image(i, es_), high, kl_) == 0) return;
    std::memcpy(parent.image(i, es_), high, kl_);
    write_node(parent);
    if (i != parent.count() - 1) return;
    node = parent;
  }
  halt(stop.text, stop.code);
}

void KeyFile::make_root(uint32_t left, uint32_t right) {
  KeyNode l = read_node(left);
  KeyNode r = read_node(right);
  if (l.count() == 0 || r.count() == 0) halt(kAddKeyText, kInvalidKeyFile);
  KeyNode root = new_node(0, 0, 0);
  uint8_t entry[kMaxEntrySize];
  put_u32(entry, left);
  std::memcpy(entry + kEntryNumberSize, l.image(l.count() - 1, es_), kl_);
  node_append(root, entry, es_);
  put_u32(entry, right);
  std::memcpy(entry + kEntryNumberSize, r.image(r.count() - 1, es_), kl_);
  node_append(root, entry, es_);
  header_.root = root.page;
  ++header_.levels;
  write_node(root);
  l.set_parent(root.page);
  write_node(l);
  r.set_parent(root.page);
  write_node(r);
}

void KeyFile::insert(std::span<const uint8_t> image, uint32_t record) {
  const uint8_t* v = normalized(image);
  if ((header_.flags & kKeyKeepEmpty) == 0 && key_image_is_empty(key_, {v, static_cast<size_t>(kl_)})) return;
  uint8_t entry[kMaxEntrySize];
  put_u32(entry, record);
  std::memcpy(entry + kEntryNumberSize, v, kl_);
  tree_changed();

  KeyPosition pos;
  KeyNode leaf;
  bool first_in_order;
  if (locate(entry + kEntryNumberSize, record, Match::kRecordAbove, pos, leaf) == FindResult::kPastEnd) {
    first_in_order = header_.entries == 0;
    append_entry(entry);
    header_.last_record = record;
  } else {
    first_in_order = leaf.prev() == 0 && pos.index == 0;
    insert_at(leaf, pos.index, entry, true, 0);
  }
  if (first_in_order) header_.first_record = record;
  ++header_.entries;
  write_header();
}

// (v, r) goes after every entry: onto the end of the last leaf, or onto a new
// last leaf when that one is full.
void KeyFile::append_entry(const uint8_t* entry) {
  KeyNode tail = read_node(header_.last_leaf);
  if (tail.next() != 0) halt(kAddKeyText, kInvalidKeyFile);
  if (tail.count() < m_) {
    node_append(tail, entry, es_);
    write_node(tail);
    propagate_high(tail.page, {kAddKeyText, kInvalidKeyFile});
    return;
  }
  KeyNode added = new_node(tail.page, 0, tail.parent());
  node_append(added, entry, es_);
  tail.set_next(added.page);
  write_node(tail);
  write_node(added);
  header_.last_leaf = added.page;
  append_up(tail.parent(), tail.page, added.page, entry + kEntryNumberSize, 0);
}

// `added` is a new node at the right end of its level, after `left`; gives it
// an entry at the end of `parent` (left's parent), making new nodes on the
// right edge as far up as needed.
void KeyFile::append_up(uint32_t parent, uint32_t left, uint32_t added, const uint8_t* image, int depth) {
  if (depth > header_.levels) halt(kAddKeyText, kInvalidKeyFile);
  if (parent == 0) {
    make_root(left, added);
    return;
  }
  KeyNode p = read_node(parent);
  if (p.count() == 0 || p.number(p.count() - 1, es_) != left || p.next() != 0)
    halt(kAddKeyText, kInvalidKeyFile);
  uint8_t entry[kMaxEntrySize];
  put_u32(entry, added);
  std::memcpy(entry + kEntryNumberSize, image, kl_);
  if (p.count() < m_) {
    node_append(p, entry, es_);
    write_node(p);
    propagate_high(p.page, {kAddKeyText, kInvalidKeyFile});
    return;
  }
  KeyNode q = new_node(p.page, 0, p.parent());
  node_append(q, entry, es_);
  p.set_next(q.page);
  write_node(p);
  write_node(q);
  set_parent(added, q.page);
  append_up(p.parent(), p.page, q.page, image, depth + 1);
}

// Puts `entry` into node `x` at `index`, before an existing entry (so never
// as its last): in place when there is room, else by handing the first entry
// to a left neighbour with room, else by splitting off a new left neighbour
// and inserting that into the parent the same way.
void KeyFile::insert_at(KeyNode& x, int index, const uint8_t* entry, bool leaf, int depth) {
  const int n = x.count();
  if (depth > header_.levels || index < 0 || index >= n) halt(kAddKeyText, kInvalidKeyFile);
  const uint32_t child = get_u32(entry);
  if (n < m_) {
    node_insert(x, index, entry, es_);
    write_node(x);
    if (!leaf) set_parent(child, x.page);
    return;
  }
  if (x.prev() != 0) {
    KeyNode w = read_node(x.prev());
    if (w.count() < m_) {
      uint32_t moved = child;
      if (index == 0) {
        node_append(w, entry, es_);
      } else {
        moved = x.number(0, es_);
        node_append(w, x.entry(0, es_), es_);
        node_remove(x, 0, es_);
        node_insert(x, index - 1, entry, es_);
      }
      write_node(w);
      write_node(x);
      if (!leaf) {
        set_parent(moved, w.page);
        if (index != 0) set_parent(child, x.page);
      }
      propagate_high(w.page, {kAddKeyText, kInvalidKeyFile});
      return;
    }
  }

  KeyNode s = new_node(x.prev(), x.page, x.parent());
  if (x.prev() != 0) {
    KeyNode w = read_node(x.prev());
    w.set_next(s.page);
    write_node(w);
  }
  x.set_prev(s.page);
  if (leaf) {
    const int half = m_ / 2;
    std::memcpy(s.entry(0, es_), x.entry(0, es_), static_cast<size_t>(half) * es_);
    s.set_count(half);
    std::memmove(x.entry(0, es_), x.entry(half, es_), static_cast<size_t>(n - half) * es_);
    std::memset(x.entry(n - half, es_), 0, static_cast<size_t>(half) * es_);
    x.set_count(n - half);
    if (index <= half)
      node_insert(s, index, entry, es_);
    else
      node_insert(x, index - half, entry, es_);
  } else if (index == 0) {
    node_append(s, entry, es_);
  } else {
    node_append(s, x.entry(0, es_), es_);
    node_remove(x, 0, es_);
    node_insert(x, index - 1, entry, es_);
  }
  write_node(s);
  write_node(x);
  if (!leaf) {
    set_parent(s.number(0, es_), s.page);
    if (index != 0) set_parent(child, x.page);
  }
  if (x.parent() == 0) {
    make_root(s.page, x.page);
    return;
  }
  KeyNode p = read_node(x.parent());
  int at = index_in_parent(p, x.page);
  if (at < 0) halt(kAddKeyText, kInvalidKeyFile);
  uint8_t up[kMaxEntrySize];
  put_u32(up, s.page);
  std::memcpy(up + kEntryNumberSize, s.image(s.count() - 1, es_), kl_);
  insert_at(p, at, up, false, depth + 1);
}

// ---- Delete -----------------------------------------------------------------

void KeyFile::erase(std::span<const uint8_t> image, uint32_t record) {
  const uint8_t* v = normalized(image);
  if ((header_.flags & kKeyKeepEmpty) == 0 && key_image_is_empty(key_, {v, static_cast<size_t>(kl_)})) return;
  tree_changed();
  KeyPosition pos;
  KeyNode leaf;
  if (locate(v, record, Match::kRecordAtLeast, pos, leaf) != FindResult::kExact || header_.entries == 0)
    halt(kDeleteKeyText, kRebuildKeys);
  const int i = pos.index;
  const int n = leaf.count();
  if (leaf.next() == 0 && i == n - 1) {
    KeyPosition before = pos;
    header_.last_record = step_back(before) ? before.record : 0;
  }
  if (leaf.prev() == 0 && i == 0) {
    KeyPosition after = pos;
    header_.first_record = step_forward(after) ? after.record : 0;
  }
  --header_.entries;

  if (n > 1) {
    node_remove(leaf, i, es_);
    write_node(leaf);
    if (i == n - 1) propagate_high(leaf.page, {kDeleteKeyText, kRebuildKeys});
  } else if (leaf.page == header_.root) {
    if (header_.levels != 1) halt(kDeleteKeyText, kRebuildKeys);
    clear_node(leaf.page);
    header_.first_record = 0;
    header_.last_record = 0;
  } else {
    remove_node(leaf, true, 0);
  }

  // A root left with one entry hands over to its child. The old root page
  // keeps its last content; only nodes that leave the tree are cleared.
  while (header_.levels > 1 && root_.count() == 1) {
    KeyNode child = read_node(root_.number(0, es_));
    child.set_next(0);
    child.set_prev(0);
    child.set_parent(0);
    header_.root = child.page;
    --header_.levels;
    write_node(child);
  }
  write_header();
}

// Node `x` has lost its last entry: it leaves the tree (links closed over it,
// page cleared) and its entry leaves the parent by the same rules.
void KeyFile::remove_node(const KeyNode& x, bool leaf, int depth) {
  if (depth > header_.levels || x.parent() == 0) halt(kDeleteKeyText, kRebuildKeys);
  if (x.prev() != 0) {
    KeyNode w = read_node(x.prev());
    w.set_next(x.next());
    write_node(w);
  }
  if (x.next() != 0) {
    KeyNode y = read_node(x.next());
    y.set_prev(x.prev());
    write_node(y);
  }
  if (leaf && x.page == header_.last_leaf) header_.last_leaf = x.prev();
  clear_node(x.page);

  KeyNode p = read_node(x.parent());
  const int j = index_in_parent(p, x.page);
  if (j < 0) halt(kDeleteKeyText, kRebuildKeys);
  const int n = p.count();
  if (n > 1) {
    node_remove(p, j, es_);
    write_node(p);
    if (j == n - 1) propagate_high(p.page, {kDeleteKeyText, kRebuildKeys});
  } else {
    if (p.page == header_.root) halt(kDeleteKeyText, kRebuildKeys);
    remove_node(p, false, depth + 1);
  }
}

}  // namespace storage
