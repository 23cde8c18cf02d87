#pragma once
// Rebuilding a key file from its data file (BUILD of one key).
//
// The records arrive in record-number order; each gets its key image, empty
// images are left out (unless the key keeps them), and the (image, record
// number) pairs are sorted by image, then record number. The sort runs in
// memory within a budget; pairs beyond it are sorted in runs, spilled to the
// work file beside the key file (same name, extension .KTP) and merged; the
// work file is deleted afterwards.
//
// The tree is written fully packed, level by level, pages numbered top-down:
// the root is page 1, then each level below in order, the leaves last (so the
// last leaf is the highest page). Every node but the last of its level holds
// M entries; the k-th group of M nodes of a level has the k-th node of the
// level above as parent; inner entries hold (child page, child's last image).
// Leaves are written in large sequential writes, then the inner levels, then
// the 35-byte header. With no entries the file is an empty key file.
//
// Failures stop the program with the text "ERROR IN BUILD": 8 when memory
// runs out, the operating system's code when a file operation is refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"

namespace storage {

// The records of a data file, in record-number order, deleted slots left out.
// The data-file reader implements it; tests and benchmarks feed memory.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Gives the next live record: its number and its bytes (the record as in
  // the record buffer; valid until the next call). False after the last one.
  virtual bool next(uint32_t& record_number, const uint8_t*& record) = 0;
};

inline constexpr size_t kDefaultRebuildMemory = size_t{256} << 20;

// Builds one key file from records pushed in record-number order, so that
// one pass over the data file can feed every key of the file.
class KeyBuilder {
 public:
  // `memory_budget` bounds the sort buffers (entries and their scratch copy).
  KeyBuilder(const KeyDef& key, std::string key_path, size_t memory_budget = kDefaultRebuildMemory);
  ~KeyBuilder();  // removes a work file left behind by a stop
  KeyBuilder(const KeyBuilder&) = delete;
  KeyBuilder& operator=(const KeyBuilder&) = delete;

  // Makes room for about `records` entries at once (a hint).
  void reserve(size_t records);
  void add(uint32_t record_number, const uint8_t* record);
  // Creates (truncates) the key file and writes the tree and its header.
  void finish();

  size_t entries() const { return total_; }
  size_t runs_spilled() const { return runs_.size(); }

 private:
  struct Run {
    uint64_t offset;
    uint64_t count;
  };
  void spill();
  void write_tree(platform::File& out);

  const KeyDef& key_;
  std::string path_;
  std::string work_path_;
  size_t es_;
  size_t capacity_;             // entries held in memory before a run is spilled
  std::vector<uint8_t> items_;  // entries: image, then record number big-endian
  std::vector<uint8_t> scratch_;
  size_t count_ = 0;
  size_t total_ = 0;
  std::unique_ptr<platform::File> work_;
  std::vector<Run> runs_;
  uint64_t work_size_ = 0;
};

// Rebuilds the key file at `key_path` from every record of `source`.
void rebuild_key(const KeyDef& key, const std::string& key_path, RecordSource& source,
                 size_t memory_budget = kDefaultRebuildMemory);

}  // namespace storage
