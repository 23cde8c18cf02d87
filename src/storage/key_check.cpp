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

  std::vector<std::string> run() {
    if (!read_header()) return problems_;
    walk();
    return problems_;
  }

 private:
  struct Slot {  // a node the level above points to
    uint32_t page;
    uint32_t parent;
    std::vector<uint8_t> high;  // the image its parent entry holds
  };

  template <typename... Args>
  void report(const Args&... args) {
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
    es_ = key_entry_size(key_.length);
    kl_ = key_.length;
    if (h_.entry_size != es_) {
      report("header: entry size ", h_.entry_size, ", expected ", es_);
      return false;
    }
    if (h_.max_entries != key_max_entries(key_.length))
      report("header: M ", int{h_.max_entries}, ", expected ", key_max_entries(key_.length));
    if (h_.max_entries < 1 || h_.max_entries * es_ > kNodeSpace) return false;
    if (h_.flags != key_.flags) report("header: flags ", int{h_.flags}, ", expected ", int{key_.flags});
    if (h_.components != key_.component_count) report("header: component count ", int{h_.components});
    if (h_.reserved != 0) report("header: zero field holds ", h_.reserved);
    int error = 0;
    uint64_t size = file_.size(error);
    if (error || size < (uint64_t{h_.highest_page} + 1) * kKeyPageSize)
      report("header: highest page ", h_.highest_page, " but the file has ", size, " bytes");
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

  void walk() {
    std::vector<Slot> level{{h_.root, 0, {}}};
    std::set<uint32_t> seen;
    uint64_t leaf_entries = 0;
    std::vector<uint8_t> prev_image;
    uint32_t prev_record = 0, first_record = 0, last_record = 0, last_leaf = 0;
    bool any = false;

    for (int depth = 1; depth <= h_.levels; ++depth) {
      const bool leaves = depth == h_.levels;
      std::vector<Slot> below;
      for (size_t k = 0; k < level.size(); ++k) {
        const Slot& slot = level[k];
        const uint32_t page = slot.page;
        if (page == 0 || page > h_.highest_page) {
          report("level ", depth, ": page ", page, " outside 1..", h_.highest_page);
          return;
        }
        if (!seen.insert(page).second) {
          report("page ", page, ": reached twice");
          return;
        }
        KeyNode node;
        if (!read_node(page, node)) return;
        const int n = node.count();
        if (n > h_.max_entries) {
          report("page ", page, ": ", n, " entries, more than M = ", int{h_.max_entries});
          return;
        }
        if (n == 0 && !(depth == 1 && leaves)) report("page ", page, ": empty node");
        const uint32_t want_prev = k == 0 ? 0 : level[k - 1].page;
        const uint32_t want_next = k + 1 == level.size() ? 0 : level[k + 1].page;
        if (node.prev() != want_prev)
          report("page ", page, ": previous ", node.prev(), ", expected ", want_prev);
        if (node.next() != want_next) report("page ", page, ": next ", node.next(), ", expected ", want_next);
        if (node.parent() != slot.parent)
          report("page ", page, ": parent ", node.parent(), ", expected ", slot.parent);
        if (depth > 1 && n > 0 && std::memcmp(node.image(n - 1, es_), slot.high.data(), kl_) != 0)
          report("page ", slot.parent, ": entry for page ", page, " does not hold its last image");

        for (int i = 0; i < n; ++i) {
          const uint8_t* image = node.image(i, es_);
          const uint32_t number = node.number(i, es_);
          if (!leaves) {
            below.push_back({number, page, std::vector<uint8_t>(image, image + kl_)});
            continue;
          }
          std::span<const uint8_t> img(image, kl_);
          if ((h_.flags & kKeyKeepEmpty) == 0 && key_image_is_empty(key_, img))
            report("page ", page, " entry ", i, ": empty image stored");
          if (any) {
            int c = std::memcmp(prev_image.data(), image, kl_);
            if (c > 0 || (c == 0 && prev_record >= number))
              report("page ", page, " entry ", i, ": out of order (record ", number, " after ", prev_record,
                     ")");
            if (c == 0 && (h_.flags & kKeyDuplicates) == 0)
              report("page ", page, " entry ", i, ": duplicate image in a unique key");
          } else {
            first_record = number;
          }
          any = true;
          prev_image.assign(image, image + kl_);
          prev_record = last_record = number;
          ++leaf_entries;
        }
        if (leaves) last_leaf = page;
      }
      if (!leaves && below.empty()) {
        report("level ", depth + 1, ": no nodes below the inner level");
        return;
      }
      level = std::move(below);
    }

    if (leaf_entries != h_.entries)
      report("header: ", h_.entries, " entries, the leaves hold ", leaf_entries);
    if (h_.first_record != first_record)
      report("header: first record ", h_.first_record, ", expected ", first_record);
    if (h_.last_record != last_record)
      report("header: last record ", h_.last_record, ", expected ", last_record);
    if (h_.last_leaf != last_leaf) report("header: last leaf ", h_.last_leaf, ", expected ", last_leaf);
  }

  platform::File& file_;
  const KeyDef& key_;
  size_t limit_;
  std::vector<std::string> problems_;
  KeyHeader h_;
  int es_ = 0;
  int kl_ = 0;
};

}  // namespace

std::vector<std::string> check_key_file(platform::File& file, const KeyDef& key, size_t limit) {
  return Checker(file, key, limit).run();
}

}  // namespace storage
