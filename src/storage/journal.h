#pragma once
// The write-ahead journal of a data file: NAME.DIRTY beside NAME.DAT (the
// file that used to be a bare change marker). Before a change touches the
// data file or its key files, every byte range it writes is appended here as
// one record and the journal alone is flushed; the ranges are then written
// to the files without a flush. A checkpoint flushes the data and key files
// and empties the journal. OPEN by the program that holds the data file for
// writing replays the whole records of a journal left behind, in order.
//
// Layout (integers little-endian)
//   Header, 32 bytes
//     0   8  "INVJRNL" and a zero byte
//     8   4  format version (1)
//    12   4  flags: bit 0 = the key files must be rebuilt at the next start
//    16   8  generation: raised each time the journal is emptied
//    24   4  CRC-32C of bytes 0-23
//    28   4  zero
//   Records, one after another from offset 32
//     0   4  "JREC"
//     4   4  record length in bytes, this head and the CRC included
//     8   8  generation (the header's)
//    16   8  sequence number: 1 for the first record of a generation
//    24   4  number of ranges
//    28      ranges: file (1 byte: 0 the data file, k key k), offset (8),
//            length (4), then the bytes
//    end-4 4 CRC-32C of every byte of the record before it
//
// The file is reused in place: emptying it (a checkpoint) only writes a
// header with the next generation, and records of the new generation then
// overwrite those of earlier ones from offset 32. When a record would pass
// the file's end, the file grows by whole steps of kJournalGrowth bytes,
// written as zeros after the record in the same write. So a record's flush
// writes data into blocks the file already has, and commits no change of the
// file's size or layout (far cheaper than a flush of an appended record).
// Behind the last record of the current generation there are zeros, or
// records and pieces of records left from earlier generations.
//
// A record is whole when its CRC holds. The journal ends at the first record
// that is not a whole record of the header's generation with the next
// sequence number: a whole record of an earlier generation (left behind),
// zeros, or a torn write. A journal in which a whole record of the header's
// generation or a later one follows that end was damaged before its end and
// cannot be trusted. Neither can an unknown signature or a newer version:
// the old bare marker (a line of text) is such a journal, and the start-up
// then repairs and rebuilds as it always has.
//
// Journals written before the file was reused in place (cut back to its
// header at each checkpoint, grown by each record) have the same layout and
// read the same way.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/change_record.h"

namespace storage {

inline constexpr uint32_t kJournalHeaderLength = 32;
inline constexpr uint32_t kJournalVersion = 1;
inline constexpr uint32_t kJournalRekey = 1;  // flag: rebuild the keys at the next start
// The step by which the journal file grows (see above).
inline constexpr uint64_t kJournalGrowth = uint64_t{1} << 20;

struct JournalHeader {
  uint32_t version = kJournalVersion;
  uint32_t flags = 0;
  uint64_t generation = 1;
};

std::vector<uint8_t> encode_journal_header(const JournalHeader& h);
std::vector<uint8_t> encode_journal_record(uint64_t generation, uint64_t sequence,
                                           const std::vector<WriteRange>& ranges);
// The length of that record.
uint64_t journal_record_length(const std::vector<WriteRange>& ranges);
// Writes the same record to `file` at `offset`, followed by `zeros` zero
// bytes, a buffer of 1 MiB at a time, so that a large batch is never copied
// whole. Returns the first write's error, or 0.
int write_journal_record(platform::File& file, uint64_t offset, uint64_t generation, uint64_t sequence,
                         const std::vector<WriteRange>& ranges, uint64_t zeros);

// What a journal file holds.
struct JournalContents {
  bool trusted = false;  // header and records readable as described above
  JournalHeader header;
  std::vector<std::vector<WriteRange>> records;  // the whole records, in order
  uint64_t end = 0;                              // where the next record goes
};

// Reads and checks a journal; `error` is set when the file cannot be read.
JournalContents read_journal(platform::File& file, int& error);

}  // namespace storage
