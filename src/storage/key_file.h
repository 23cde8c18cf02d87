#pragma once
// One key file: a B+ tree of 512-byte pages that lists, in key order, one
// entry (key image, record number) per record of the key. The page layout is
// described in key_node.h; the invariants are listed in key_check.h.
//
// Order: by image (unsigned bytes, first difference decides), then by record
// number ascending.
//
// Contract on failure. Outcomes the record engine reports as codes come back
// as return values (open: 46, 38, operating-system codes). A damaged file or
// a refused disk operation stops the program through storage::halt():
//   38 "ERROR IN GETNODE" / "ERROR IN PUTNODE"  page 0 or beyond the highest,
//                                               an entry count above M, a cycle
//                                               in the links of a level
//   38 "ERROR IN ADDKEY "                       the tree cannot take the entry
//   46 "UNABLE TO DELETE KEY"                   the entry to delete is missing,
//                                               or the tree cannot lose it
//   operating-system code, text "<path> :<n>"   a read or write refused
// No walk follows more links than the file has pages, so a damaged file can
// neither be read out of bounds nor send a walk round in circles.
//
// Writes. insert() and erase() write the nodes they change, then the 35-byte
// header, and do not flush: the record engine calls flush() on the data file
// and every key file once an operation is complete.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "storage/catalogue.h"
#include "storage/change_record.h"
#include "storage/error_codes.h"
#include "storage/key_image.h"
#include "storage/key_node.h"
#include "storage/source_place.h"

namespace storage {

// "INVENTRY.DAT" + key 1 -> "INVENTRY.K01" (two base-36 digits).
std::string key_file_name(const std::string& data_path, int key_number);
// "INVENTRY.K01" -> "INVENTRY.KTP": the work file of a rebuild.
std::string key_work_file_name(const std::string& key_path);

// A place in the key: an entry (leaf page and index) together with the entry
// itself, so that it can be found again once the tree has changed. page and
// index are valid only while version equals the key file's version();
// relocate() brings a position up to date.
struct KeyPosition {
  uint32_t page = 0;  // leaf page, 0 = no position
  int index = 0;      // index in the leaf; == count of the leaf when past the end
  uint32_t record = 0;
  KeyImage image;
  uint64_t version = 0;
  // The walk that led here: steps taken in one direction on one state of the
  // tree (the key file's walk version when it began). On an unchanged tree
  // such a walk crosses each leaf and meets each entry at most once, which
  // bounds it; once the tree changes, entries may be met again or the key
  // hold fewer, so the next step begins a new walk.
  uint64_t walk_version = 0;
  // What the walk may still take before it is checked for a cycle: leaves to
  // cross and entries to deliver (from the header at first; see
  // KeyFile::confirm_walk()).
  uint64_t leaves_left = 0;
  uint64_t entries_left = 0;
  int heading = 0;  // +1 forward, -1 backward, 0 not walked yet

  bool valid() const { return page != 0; }
};

enum class FindResult {
  kExact,    // the entry equals the value (and the record number, when given)
  kGreater,  // the first entry above the value
  kPastEnd,  // no entry is not below the value; the position is after the last entry
};

class KeyFile {
 public:
  explicit KeyFile(const KeyDef& key);
  ~KeyFile();
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;

  // Creates or truncates `path` as an empty key file: the header and an empty
  // page 1, 1024 bytes. Returns 0, or the operating system's code when the
  // file cannot be created; a refused write stops the program.
  static platform::OsError create(const std::string& path, const KeyDef& key);

  // Opens the key file with `access` (that of its data file) and loads the
  // header and the root. Returns 0; 46 when the file does not exist; the
  // operating system's code when it cannot be opened otherwise; 38 when the
  // header is shorter than 35 bytes or does not fit the key (entry size, M,
  // levels, pages), or names a highest page the file's length does not hold. An unreadable root stops the
  // program with 38 and `stop_text`. On a non-zero result the key file is closed.
  ErrorCode open(const std::string& path, platform::Access access,
                 std::string_view stop_text = "ERROR IN OPEN");
  void close();
  bool is_open() const { return file_ != nullptr; }
  // Reads the header and the root again from the disk, for a key file opened
  // read-only that another program may be changing, and forgets every page
  // read so far; positions are found again by their entry. True when the
  // header or the root differ from the ones held. A header or root that does
  // not fit stops with 38 "ERROR IN GETNODE"; a refused read with the
  // operating system's error.
  bool reload();

  // Puts the open file's handle under `record`, which keeps each change's
  // writes (change_record.h).
  void record_changes(ChangeRecord& record) {
    file_ = record.wrap(std::move(file_), static_cast<uint8_t>(key_.number));
  }

  const KeyDef& key() const { return key_; }
  const std::string& path() const { return path_; }
  const KeyHeader& header() const { return header_; }
  uint32_t entry_count() const { return header_.entries; }  // RECORDS of the key

  // Changes with every insert() and erase() that touches the tree.
  uint64_t version() const { return version_; }
  bool is_current(const KeyPosition& pos) const { return pos.valid() && pos.version == version_; }

  // The first entry not below `image` (without a record number: the first
  // entry with that image; with one: the first entry equal to the image with
  // a record number not below it). Inner nodes are searched by image; where
  // several of a node's entries carry the image itself, the child is the
  // first whose highest entry is not below (image, record), so that a search
  // among many equal images descends instead of walking their leaves.
  FindResult find(std::span<const uint8_t> image, KeyPosition& pos);
  FindResult find(std::span<const uint8_t> image, uint32_t record, KeyPosition& pos);

  // First and last entry in key order; false (and no position) when empty.
  bool first(KeyPosition& pos);
  bool last(KeyPosition& pos);
  // The entry after / before `pos`. False when there is none; `pos` then
  // stays where it was (also when its entry has vanished). A position taken
  // before the tree changed is found again first by its image and record
  // number; if that entry is gone, next() gives the first entry above it and
  // previous() the last entry below it. A walk round a cycle of damaged
  // leaf links, one call or many, stops with 38 "ERROR IN GETNODE" (see
  // confirm_walk()).
  bool next(KeyPosition& pos);
  bool previous(KeyPosition& pos);
  // Finds the entry of `pos` again after the tree changed (no-op when
  // current). kExact: the entry still exists; kGreater: `pos` is now on the
  // first entry above it; kPastEnd: no entry lies above it.
  FindResult relocate(KeyPosition& pos);

  // Inserts (image, record). An empty image of a key that leaves out empty
  // values stores nothing and writes nothing.
  void insert(std::span<const uint8_t> image, uint32_t record);
  // Deletes (image, record); a missing entry stops the program with 46
  // "UNABLE TO DELETE KEY". An empty image deletes nothing.
  void erase(std::span<const uint8_t> image, uint32_t record);

  // Makes the operating system write the key file's buffers to the disk; a
  // refusal stops the program.
  void flush();
  // The same, returning the operating system's error instead of stopping.
  int try_flush();

 private:
  enum class Match { kImageOnly, kRecordAtLeast, kRecordAbove };
  struct Stop {
    const char* text;
    ErrorCode code;
  };
  struct Cache;

  FindResult locate(const uint8_t* image, uint32_t record, Match match, KeyPosition& pos, KeyNode& leaf);
  bool locate_after_value(const uint8_t* image, uint32_t record, KeyPosition& pos, KeyNode& leaf);
  void fill(KeyPosition& pos, const KeyNode& leaf, int index) const;
  bool step_forward(KeyPosition& pos);
  bool step_back(KeyPosition& pos);
  int leaf_lower_bound(const KeyNode& leaf, const uint8_t* image, uint32_t record, Match match) const;
  int inner_bound(const KeyNode& node, const uint8_t* image, bool above) const;
  // Whether the highest entry under `child`, a node on `level` (the root is
  // on level 1), is not below (image, record) as `match` compares them.
  bool holds_place(uint32_t child, int level, const uint8_t* image, uint32_t record, Match match);

  KeyNode read_node(uint32_t page);
  void read_node(uint32_t page, KeyNode& node);  // the same, into `node`
  void write_node(const KeyNode& node);
  void clear_node(uint32_t page);
  void write_header();
  KeyNode new_node(uint32_t prev, uint32_t next, uint32_t parent);
  // Bounds every walk along the links of a level. OPEN checked the highest
  // page against the file's length, and it grows only with written pages.
  uint64_t walk_limit() const { return uint64_t{header_.highest_page} + 1; }
  static void start_walk(KeyPosition& pos);
  void begin_step(KeyPosition& pos, int heading) const;
  void cross_leaf(KeyPosition& pos, uint32_t from);
  void deliver(KeyPosition& pos, const KeyNode& leaf, int index);
  // A walk has taken all it may: more leaves crossed than the file has
  // pages, or more entries delivered than the key holds, on one state of
  // the tree. That is a cycle of the leaf links, unless the tree changed in
  // a way this file could not see (another program's change under a header
  // and root that read the same) or the header's count is short. The links
  // on from leaf `from` in the walk's direction tell: a level that goes
  // round never ends, and stops the program with 38 "ERROR IN GETNODE"; one
  // that ends gives the walk what lies ahead as its new allowance.
  void confirm_walk(KeyPosition& pos, uint32_t from);
  void tree_changed() {
    ++version_;
    ++walk_version_;
  }

  const uint8_t* normalized(std::span<const uint8_t> image);
  bool leaf_of_first(KeyNode& leaf);
  void append_entry(const uint8_t* entry);
  void append_up(uint32_t parent, uint32_t left, uint32_t added, const uint8_t* image, int depth);
  void insert_at(KeyNode& node, int index, const uint8_t* entry, bool leaf, int depth);
  void make_root(uint32_t left, uint32_t right);
  void set_parent(uint32_t child, uint32_t parent);
  int index_in_parent(const KeyNode& parent, uint32_t child) const;
  void propagate_high(uint32_t page, Stop stop);
  void remove_node(const KeyNode& node, bool leaf, int depth);

  [[noreturn]] void io_stop(platform::OsError error, SourcePlace where = SourcePlace::current()) const;

  const KeyDef& key_;
  std::string path_;
  std::unique_ptr<platform::File> file_;
  KeyHeader header_;
  KeyNode root_;
  int es_ = 0;  // entry size
  int kl_ = 0;  // key length
  int m_ = 0;   // entries per node
  uint64_t version_ = 1;
  // Changes whenever the tree may have changed as far as this file can tell:
  // insert(), erase(), open, close, and a reload() that finds the header or
  // the root changed. (version_ also changes at every reload(), since the
  // pages below the root may differ under the same header.)
  uint64_t walk_version_ = 1;
  std::unique_ptr<Cache> cache_;
  KeyImage scratch_;  // the caller's image, cut or padded to the key length
};

}  // namespace storage
