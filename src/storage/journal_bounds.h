#pragma once
// The bounds a journal's ranges must keep before a replay may write them
// (journal.h, JournalCheck): a record whose checksum holds was still made by
// something else than this program (damage, a hand-made file) when
//   - a range names a file the data file does not have, or one missing;
//   - a file would grow past what it could have grown to by that record:
//     its length before the record (as the records before it leave it)
//     plus every byte the record writes to it;
//   - a header the record writes would be left invalid: the data file's
//     header and tables must still declare this file (signature, attributes,
//     key count, slot length, data offset, tables, a reserved word of 0,
//     counts that fit, slots that fit the length); a key file's header must
//     still fit its key (entry size, M, flags, components) with root, last
//     leaf and levels inside the pages the file holds.
// The history file and its index (history_log.h) follow the key files; the
// same growth bound holds for them, except for one that is missing: its
// ranges are not written (the history may be deleted; it starts afresh).
// Any of these makes the journal untrusted: the start-up then repairs the
// header from the slots and rebuilds the keys, and nothing of the journal is
// written.

#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"
#include "storage/journal.h"

namespace storage {

class JournalBounds : public JournalCheck {
 public:
  // `files`: index 0 the data file, k the key file of key k; null where the
  // file is missing. Reads each file's length and header region.
  JournalBounds(const FileDef& def, const std::vector<platform::File*>& files);
  // A file could not be read: the journal cannot be checked.
  int error() const { return error_; }

  void begin_record() override;
  void range(uint8_t file, uint64_t offset, uint64_t length) override;
  void bytes(uint8_t file, uint64_t offset, const uint8_t* data, size_t count) override;
  bool end_record() override;
  void drop_record() override;

 private:
  struct Target {
    bool present = false;
    bool skipped = false;       // a missing history file: its ranges are not written
    uint64_t reach = 0;         // the file's length as the records so far leave it
    std::vector<uint8_t> head;  // its header region as they leave it
  };
  struct Written {
    uint64_t bytes = 0;   // this record's bytes to the file
    uint64_t end = 0;     // one past the last
    bool head = false;    // the record writes into the header region
    bool tables = false;  // into the data file's field and key tables
  };
  bool data_header_fits(const Target& t, bool tables) const;
  bool key_header_fits(const Target& t, const KeyDef& key) const;

  const FileDef& def_;
  std::vector<Target> kept_;
  std::vector<Target> trial_;
  std::vector<Written> written_;
  bool bad_ = false;
  int error_ = 0;
};

}  // namespace storage
