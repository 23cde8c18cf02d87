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
// then repairs and rebuilds as it always has. A file with no whole header
// (zeros, or the start of a header) and no whole record anywhere is a
// journal cut off while it was created: empty, whatever its length.
//
// Journals written before the file was reused in place (cut back to its
// header at each checkpoint, grown by each record) have the same layout and
// read the same way.
//
// The rules of the journal (engine_state.cpp, file_ops.cpp and batch.cpp
// keep them; the tests name them by what they check):
//  J1 Who writes: only the program that holds the data file for writing
//     creates, writes, replays or removes its journal; a program that opened
//     the data file read-only never touches it.
//  J2 When a record is written: a change (ADD, PUT, DELETE) or a committed
//     batch becomes one record, appended at the journal's end; a batch whose
//     record would pass kJournalRecordLimit is refused before anything of it
//     is written.
//  J3 When it is flushed: the record is flushed, and only then are its
//     ranges written to the data and key files, without a flush. A failed
//     write or flush answered with Retry writes the record (or the ranges
//     since the last checkpoint) again first.
//  J4 When it is emptied: by a checkpoint, after the data and key files are
//     flushed, by writing a header with the next generation in place and
//     flushing it. A journal is never cut while it may be needed: one that
//     must start afresh (a rebuild, a bulk import, CREATE) is overwritten in
//     place, header first, with a generation above every record head left
//     in it, and keeps any request for a rebuild it held. Only a tail behind
//     a flushed empty header may be cut.
//  J5 When it asks for a rebuild (header flag kJournalRekey): from before a
//     BUILD, a CREATE or a bulk import starts until it ends; after a change
//     was cut off in its middle; after a write or flush of the data or key
//     files failed in the run. The flag stays until the keys are whole again.
//  J6 When it is replayed: by OPEN, when the journal is there; every whole
//     record of the current generation, in order, a piece at a time (never
//     the whole journal in memory, nothing beyond kJournalReach read), and
//     only when every one of them keeps
//     the bounds of journal_bounds.h. The data and key files are then
//     flushed and the journal removed (or kept, asking for a rebuild).
//  J7 When it goes: a clean close removes it after a checkpoint; BUILD,
//     CREATE and a bulk import write it a clean header (flushed) before
//     removing it, so that a removal lost to a power cut asks for nothing.
//  J8 Power cuts: every write that empties, rewrites or removes a journal
//     leaves, if cut off at any point, either the old journal or the new
//     one on the disk, never one that asks for less than the old.

#include <cstdint>
#include <functional>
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
// The longest record the 4-byte length can state. A batch whose record
// would be longer is refused before anything of it is written (batch.h).
inline constexpr uint64_t kJournalRecordLimit = UINT32_MAX;
// The largest journal limit a program may set (batch.h, set_journal_limit).
inline constexpr uint64_t kJournalLimitMost = uint64_t{1} << 30;
// How far from its start a journal's records of one generation can lie:
// they follow one another from the header on, a checkpoint follows any
// commit that passes the journal limit, and no record is longer than
// kJournalRecordLimit. Nothing beyond is read when a journal is checked,
// replayed or emptied, so that a far longer file (sparse, or damaged) costs
// no more than this.
inline constexpr uint64_t kJournalReach = kJournalHeaderLength + kJournalLimitMost + kJournalRecordLimit;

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

// Told, while a journal is checked, where each record of the current
// generation writes, so that a record whose checksum holds but whose ranges
// could not have come from this program makes the journal untrusted. The
// calls of one record come before its checksum is known: begin_record(),
// then per range range() and its bytes in pieces, then end_record() when the
// record is whole (its verdict decides) or drop_record() when it is not (a
// torn tail: forget it).
class JournalCheck {
 public:
  virtual ~JournalCheck() = default;
  virtual void begin_record() = 0;
  virtual void range(uint8_t file, uint64_t offset, uint64_t length) = 0;
  // `count` bytes of the current range, the first at `offset` of its file.
  virtual void bytes(uint8_t file, uint64_t offset, const uint8_t* data, size_t count) = 0;
  virtual bool end_record() = 0;
  virtual void drop_record() = 0;
};

// What a journal file holds. It is read a megabyte at a time, never whole:
// the records are left where they are and replayed from there.
struct JournalContents {
  bool trusted = false;  // header and records readable as described above
  // No whole header and no record (a journal cut off while it was created,
  // whatever its length): nothing to replay and nothing asked for.
  bool blank = false;
  JournalHeader header;
  uint64_t records = 0;  // whole records of the header's generation, from offset 32
  uint64_t end = 0;      // where the next record goes
};

// Reads and checks a journal, handing every range of its whole records to
// `check` when one is given; `error` is set when the file cannot be read.
JournalContents read_journal(platform::File& file, int& error, JournalCheck* check = nullptr);

// Hands the ranges of a trusted journal's records, in order, to
// write(file, offset, bytes, count) a piece of at most 1 MiB at a time.
// Returns the first error of reading the journal or of write, or 0.
using JournalWrite = std::function<int(uint8_t file, uint64_t offset, const uint8_t* bytes, size_t count)>;
int replay_journal(platform::File& journal, const JournalContents& contents, const JournalWrite& write);

// The highest generation any record head in the file names (whole or not),
// or 0: a journal that is emptied in place starts above it, so that nothing
// left in the file can pass for a record of the new generation.
uint64_t highest_journal_generation(platform::File& file, int& error);

}  // namespace storage
