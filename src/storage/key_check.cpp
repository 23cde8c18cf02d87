/*
 * Checks a key file against the invariants listed in its header and returns each break as a line
 * of text. check_key_file builds a Checker whose run reads and validates the header first. The
 * walk starts only when the header gives a usable entry size, M, level count and root. The walk
 * then goes level by level from the root, turning each inner node's entries into Slots for the
 * level below. Leaf entries feed running state (previous image and record, counts, first and last
 * records, last leaf), which the final totals check compares with the header.
 */
#include "storage/key_check.h"

#include <cstring>
#include <set>
#include <sstream>

#include "storage/key_image.h"
#include "storage/key_node.h"

namespace storage {
namespace {

class Checker {
 public:
  Checker(platform::File& file, const KeyDef& key, size_t limit) : file_(file), key_(key), limit_(limit) {}

  // A header that makes the tree unwalkable ends the check before any node page is read; otherwise
  // the list holds whatever the walk found, up to the limit.
  std::vector<std::string> run() {
    if (!read_header()) return problems_;
    walk();
    return problems_;
  }

 private:
  // The root's slot has parent 0 and an empty high; the high is never compared for it because the
  // image check skips depth 1.
  struct Slot {  // a node the level above points to
    uint32_t page;
    uint32_t parent;
    std::vector<uint8_t> high;  // the image its parent entry holds
  };

  template <typename... Args>
  void report(const Args&... args) {
    // Once the limit is reached further problems are dropped, but checking goes on, so the walk
    // and totals still run.
    if (problems_.size() >= limit_) return;
    std::ostringstream s;
    (s << ... << args);
    problems_.push_back(s.str());
  }

  bool read_header() {
    uint8_t raw[kKeyHeaderSize];
    platform::IoResult r = file_.read_at(0, raw, sizeof raw);
    if (r.error || r.bytes < sizeof raw) {
      report("header: cannot read 35 bytes");
      return false;
    }
    h_ = decode_key_header(raw);
    // Entry size and key length come from the key definition, not the header, so a header that
    // disagrees is judged against the declared key.
    es_ = key_entry_size(key_.length);
    kl_ = key_.length;
    if (h_.entry_size != es_) {
      report("header: entry size ", h_.entry_size, ", expected ", es_);
      return false;
    }
    if (h_.max_entries != key_max_entries(key_.length))
      report("header: M ", int{h_.max_entries}, ", expected ", key_max_entries(key_.length));
    // An M of zero, or one whose entries overflow the node space, ends the check here; only the
    // mismatch line above may have been reported for it.
    if (h_.max_entries < 1 || h_.max_entries * es_ > kNodeSpace) return false;
    if (h_.flags != key_.flags) report("header: flags ", int{h_.flags}, ", expected ", int{key_.flags});
    if (h_.components != key_.component_count) report("header: component count ", int{h_.components});
    if (h_.reserved != 0) report("header: zero field holds ", h_.reserved);
    int error = 0;
    uint64_t size = file_.size(error);
    if (error || size < (uint64_t{h_.highest_page} + 1) * kKeyPageSize)
      report("header: highest page ", h_.highest_page, " but the file has ", size, " bytes");
    // Each level needs at least one page, so more levels than pages cannot describe a tree.
    if (h_.levels == 0 || h_.levels > h_.highest_page) {
      report("header: levels ", h_.levels, " with highest page ", h_.highest_page);
      return false;
    }
    if (h_.root == 0 || h_.root > h_.highest_page) {
      report("header: root page ", h_.root, " outside 1..", h_.highest_page);
      return false;
    }
    return true;
  }

  bool read_node(uint32_t page, KeyNode& node) {
    node.page = page;
    platform::IoResult r = file_.read_at(uint64_t{page} * kKeyPageSize, node.bytes.data(), kKeyPageSize);
    if (r.error || r.bytes < kKeyPageSize) {
      report("page ", page, ": cannot be read");
      return false;
    }
    return true;
  }

  // The tree level by level from the root, each level in the order the level
  // above lists it; the header's totals are compared once all leaves are
  // read. A node that cannot be placed in the tree ends the walk.
  void walk() {
    // The root is checked alone at depth 1; each later level is exactly the list of children its
    // parents named, in their entry order.
    std::vector<Slot> level{{h_.root, 0, {}}};
    for (int depth = 1; depth <= h_.levels; ++depth) {
      std::vector<Slot> below;
      if (!walk_level(depth, level, below)) return;
      // An inner level whose nodes are all empty leaves nothing to walk, so the levels the header
      // promises cannot be reached.
      if (depth < h_.levels && below.empty()) {
        report("level ", depth + 1, ": no nodes below the inner level");
        return;
      }
      level = std::move(below);
    }
    check_totals();
  }

  // Checks the nodes of one level and collects the slots of the level below.
  bool walk_level(int depth, const std::vector<Slot>& level, std::vector<Slot>& below) {
    const bool leaves = depth == h_.levels;
    for (size_t k = 0; k < level.size(); ++k) {
      KeyNode node;
      if (!load_node(depth, level[k], node)) return false;
      check_node(depth, level, k, node);
      if (leaves) {
        check_leaf_entries(node);
        // Overwritten for every leaf, so after the leaf level it holds the rightmost leaf, which
        // check_totals compares with the header.
        last_leaf_ = node.page;
      } else {
        collect_children(node, below);
      }
    }
    return true;
  }

  // Reads the node `slot` points to: a page of the tree not reached before,
  // holding at most M entries (N1, N2). False ends the walk.
  bool load_node(int depth, const Slot& slot, KeyNode& node) {
    const uint32_t page = slot.page;
    if (page == 0 || page > h_.highest_page) {
      report("level ", depth, ": page ", page, " outside 1..", h_.highest_page);
      return false;
    }
    // Each page may enter the tree once; a repeat means two entries share a page or a link cycles.
    // Since pages are finite, this also bounds the walk.
    if (!seen_.insert(page).second) {
      report("page ", page, ": reached twice");
      return false;
    }
    if (!read_node(page, node)) return false;
    // Rejected before any entry is indexed, so a bad count never reads past the page.
    if (node.count() > h_.max_entries) {
      report("page ", page, ": ", node.count(), " entries, more than M = ", int{h_.max_entries});
      return false;
    }
    return true;
  }

  // The node `k` of its level against its place in the tree (N2 to N5).
  void check_node(int depth, const std::vector<Slot>& level, size_t k, const KeyNode& node) {
    const Slot& slot = level[k];
    const uint32_t page = node.page;
    const int n = node.count();
    // depth 1 equal to levels means a one-level tree, whose root alone may be empty.
    if (n == 0 && !(depth == 1 && depth == h_.levels)) report("page ", page, ": empty node");
    // The expected neighbours are the slots beside this one on the level; for a level listed as
    // pages 5, 9, 7, page 9 expects prev 5 and next 7, and both ends expect 0.
    const uint32_t want_prev = k == 0 ? 0 : level[k - 1].page;
    const uint32_t want_next = k + 1 == level.size() ? 0 : level[k + 1].page;
    if (node.prev() != want_prev) report("page ", page, ": previous ", node.prev(), ", expected ", want_prev);
    if (node.next() != want_next) report("page ", page, ": next ", node.next(), ", expected ", want_next);
    if (node.parent() != slot.parent)
      report("page ", page, ": parent ", node.parent(), ", expected ", slot.parent);
    // Only the first key-length bytes are compared: the child's last image against the copy its
    // parent's entry held.
    if (depth > 1 && n > 0 && std::memcmp(node.image(n - 1, es_), slot.high.data(), kl_) != 0)
      report("page ", slot.parent, ": entry for page ", page, " does not hold its last image");
  }

  void collect_children(const KeyNode& node, std::vector<Slot>& below) {
    for (int i = 0; i < node.count(); ++i) {
      const uint8_t* image = node.image(i, es_);
      // The image is copied because the node is a local that ends with this level's loop.
      below.push_back({node.number(i, es_), node.page, std::vector<uint8_t>(image, image + kl_)});
    }
  }

  // Leaf entries in the order read across the level (E1 to E3).
  void check_leaf_entries(const KeyNode& node) {
    for (int i = 0; i < node.count(); ++i) {
      const uint8_t* image = node.image(i, es_);
      const uint32_t number = node.number(i, es_);
      // The keep-empty flag is read from the file's header, so a header whose flags differ from
      // the key is judged by its own flags here.
      if ((h_.flags & kKeyKeepEmpty) == 0 && key_image_is_empty(key_, std::span<const uint8_t>(image, kl_)))
        report("page ", node.page, " entry ", i, ": empty image stored");
      // The previous image and record carry across leaves, so order is also checked from the last
      // entry of one leaf to the first of the next.
      if (leaf_entries_ > 0) {
        int c = std::memcmp(prev_image_.data(), image, kl_);
        // With previous (image A, record 7), a new (A, 7) gives c == 0 and 7 >= 7, so it is out of
        // order. In a unique key the duplicate line is also reported.
        if (c > 0 || (c == 0 && prev_record_ >= number))
          report("page ", node.page, " entry ", i, ": out of order (record ", number, " after ", prev_record_,
                 ")");
        if (c == 0 && (h_.flags & kKeyDuplicates) == 0)
          report("page ", node.page, " entry ", i, ": duplicate image in a unique key");
      } else {
        // Set only by the very first leaf entry; the last record follows every entry.
        first_record_ = number;
      }
      prev_image_.assign(image, image + kl_);
      prev_record_ = last_record_ = number;
      ++leaf_entries_;
    }
  }

  // The header's totals against the leaves (H3).
  void check_totals() {
    // For an empty tree the leaf totals stay 0, so the header must then hold 0 entries and first
    // and last records of 0.
    if (leaf_entries_ != h_.entries)
      report("header: ", h_.entries, " entries, the leaves hold ", leaf_entries_);
    if (h_.first_record != first_record_)
      report("header: first record ", h_.first_record, ", expected ", first_record_);
    if (h_.last_record != last_record_)
      report("header: last record ", h_.last_record, ", expected ", last_record_);
    if (h_.last_leaf != last_leaf_) report("header: last leaf ", h_.last_leaf, ", expected ", last_leaf_);
  }

  platform::File& file_;
  const KeyDef& key_;
  size_t limit_;
  std::vector<std::string> problems_;
  KeyHeader h_;
  int es_ = 0;
  int kl_ = 0;
  // Gathered by the walk.
  std::set<uint32_t> seen_;
  uint64_t leaf_entries_ = 0;
  std::vector<uint8_t> prev_image_;
  uint32_t prev_record_ = 0, first_record_ = 0, last_record_ = 0, last_leaf_ = 0;
};

}  // namespace

std::vector<std::string> check_key_file(platform::File& file, const KeyDef& key, size_t limit) {
  return Checker(file, key, limit).run();
}

}  // namespace storage
