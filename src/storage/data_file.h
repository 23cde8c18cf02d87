#pragma once
// Data files (.DAT): a header repeating the file's catalogue, then fixed-length
// record slots. All multi-byte integers are little-endian; "32-bit" values
// are unsigned.
//
// File layout
//   0                   header, 85 bytes
//   85                  field table: one 27-byte entry per field, in field order
//   ...                 key table: per key a 19-byte entry, then one 6-byte
//                       entry per component, in key order
//   data offset         slot 1; slot n at data offset + (n - 1) * slot length
//   (picture and array tables sit before the slots and are empty here)
//
// Header (85 bytes)
//   off size
//    0   2  signature 0x3343 (bytes 43 33)
//    2   2  attribute word (kAttr* in catalogue.h; 0x00A0 for every file here)
//    4   1  number of keys
//    5   4  number of slots (live and deleted)
//    9   4  number of deleted slots
//   13   2  number of fields
//   15   2  number of pictures (0)
//   17   2  number of arrays (0)
//   19   2  slot length = record length + 5
//   21   4  data offset (first byte of slot 1)
//   25   4  highest record number in use (0 = none)
//   29   4  lowest record number in use (0 = none)
//   33   4  first slot of the free chain (0 = empty)
//   37  12  record name, blank-padded ("RECORD")
//   49  12  memo file name, blank-padded (blanks)
//   61   3  file prefix (INV, LOC, VEN, CAT)
//   64   3  record prefix (blanks)
//   67   2  memo setting (0)
//   69   2  second memo setting (0)
//   71   4  reserved for transaction logging, 0
//   75   4  time of last change: hundredths of a second since midnight + 1
//   79   4  date of last change: day number (day_number.h)
//   83   2  header check word (0)
//
// Field entry (27 bytes)
//    0   1  type code (1 LONG, 3 STRING, 8 DECIMAL)
//    1  16  name PREFIX:NAME, blank-padded
//   17   2  offset in the record
//   19   2  length in bytes
//   21   1  digits before the point (DECIMAL, else 0)
//   22   1  decimal places (DECIMAL, else 0)
//   23   2  picture number (0)
//   25   2  array number (0)
//
// Key entry (19 bytes), followed by its component entries (6 bytes each)
//    0   1  number of components          0   1  field type code
//    1  16  key name, blank-padded         1   2  field number (1-based)
//   17   1  key flags                      3   2  field offset in the record
//   18   1  key length                     5   1  field length
//
// Record slot (slot length bytes)
//    0   1  status byte (kSlot* below)
//    1   4  link: in a deleted slot the next slot of the free chain (0 ends
//           it); written 0 in a live slot and not read there
//    5   n  the record, exactly as in the record buffer
//
// Deleted slots form a last-in, first-out chain and are reused by later
// additions. The file never shrinks.
//
// Failures. A read, write or flush that the operating system refuses stops
// the program (storage::halt) with its extended error number and the text
// "<full path> :<number>". A header or slot cut short, or a wrong signature,
// stops it with 36 "INVALID DATA FILE"; a header that does not fit the
// declaration with 47 "INVALID RECORD DECLARATION". The text of those two is
// the operation's text given to open_data_file while the file is being
// opened, and the file's full path once it is open. A slot number outside
// 1..slot count reaching read_prefix, write_slot or free_slot (from a damaged
// free chain or key file) also stops with 36, so that nothing is written
// over the header.
//
// Writes are neither flushed nor stamped on their own: an operation writes
// its slot, then the header (write_header). Through the change record
// (change_record.h) those writes reach the file only after the journal has
// them, in offset order: the header first, then the slots. So another
// program reading the file may meet a header that already counts a slot, or
// calls it deleted, before that slot's bytes are there. The file is flushed
// at the journal's checkpoint.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"
#include "storage/change_record.h"
#include "storage/error_codes.h"
#include "storage/record.h"
#include "storage/source_place.h"

namespace storage {

inline constexpr uint16_t kDataSignature = 0x3343;

// Status byte of a slot.
inline constexpr uint8_t kSlotAdded = 0x01;    // written when the record is added
inline constexpr uint8_t kSlotChanged = 0x04;  // added when the record is rewritten
inline constexpr uint8_t kSlotDeleted = 0x10;  // slot is free (in the chain)
inline constexpr uint8_t kSlotHeld = 0x40;     // held by another program (never set here)

// Attribute bits that must equal the declaration for a file to be accepted.
inline constexpr uint16_t kAttrDeclared = kAttrMemo | kAttrOwnerPassword | kAttrEnciphered | kAttrReuseSlots;

// Codes this layer returns or stops with (error_codes.h): kInvalidDataFile,
// kInvalidRecordDeclaration, kOpenedReadOnly and kDataFileMismatch.

// Time and date of the last change, as stored at header offsets 75 and 79.
struct Stamp {
  uint32_t time = 0;  // hundredths since midnight + 1
  uint32_t date = 0;  // day number
  bool operator==(const Stamp&) const = default;
};

// The next stamp after `previous`, from the installed clock: when the time and
// the low byte of the date equal the previous stamp's, the time is raised by
// 1 so that two header writes never carry the same stamp.
Stamp next_stamp(const Stamp& previous);

// The header, field by field (offsets in the table above).
struct DataHeader {
  uint16_t signature = kDataSignature;
  uint16_t attributes = 0;
  uint8_t key_count = 0;
  uint32_t slot_count = 0;
  uint32_t deleted_count = 0;
  uint16_t field_count = 0;
  uint16_t picture_count = 0;
  uint16_t array_count = 0;
  uint16_t slot_length = 0;
  uint32_t data_offset = 0;
  uint32_t highest = 0;
  uint32_t lowest = 0;
  uint32_t free_chain = 0;
  std::array<char, 12> record_name{};
  std::array<char, 12> memo_name{};
  std::array<char, 3> file_prefix{};
  std::array<char, 3> record_prefix{};
  uint16_t memo_setting = 0;
  uint16_t memo_setting2 = 0;
  uint32_t reserved = 0;
  Stamp stamp;
  uint16_t check_word = 0;
};

// The header of a freshly created file (counts and pointers 0, no stamp).
DataHeader fresh_header(const FileDef& def);

// The header's 85 bytes from its fields, and its fields from 85 bytes: the
// one encoder and decoder of the layout above.
std::vector<uint8_t> encode_data_header(const DataHeader& h);
DataHeader decode_data_header(const uint8_t* bytes);

// The field and key tables that follow the header of a file of `def`, as
// CREATE writes them (data_offset(def) - kHeaderLength bytes).
std::vector<uint8_t> declared_tables(const FileDef& def);

// A status byte this program writes: kSlotAdded, perhaps with kSlotChanged
// and kSlotDeleted, nothing else.
bool written_status(uint8_t status);

struct SlotPrefix {
  uint8_t status = 0;
  uint32_t link = 0;
};

enum class SlotRead {
  kLive,        // the record was read into the buffer
  kDeleted,     // the slot is deleted; the buffer is untouched
  kOutOfRange,  // n is 0 or above the slot count; nothing was read
};

// An open data file: its handle and in-memory header state.
class DataFile {
 public:
  DataFile(const FileDef& def, std::unique_ptr<platform::File> file, bool read_only,
           const DataHeader& header);

  const FileDef& def() const { return *def_; }
  const std::string& path() const { return file_->path(); }
  bool read_only() const { return read_only_; }
  // Why a read-only file could not be opened for writing: the operating
  // system's error of that attempt (32 another program holds it, 19 the disk
  // is write-protected, 5 access denied), 0 when not known.
  int write_refusal() const { return write_refusal_; }
  void set_write_refusal(int error) { write_refusal_ = error; }
  // The header as it was last loaded or written, with changes made since.
  const DataHeader& header() const { return header_; }
  // Live records: slots minus deleted slots.
  uint32_t records() const;

  // Puts the file's handle under `record`, which keeps each change's writes
  // (change_record.h).
  void record_changes(ChangeRecord& record) { file_ = record.wrap(std::move(file_), 0); }

  // Reads the header again (after the journal's records were written to
  // the file); a header cut short or without the signature stops with 36
  // and `stop_text`.
  void reload_header(std::string_view stop_text);

  // Reads slot n into rec (whose def must be this file's).
  SlotRead read_slot(uint32_t n, Record& rec);
  // Reads the 5-byte prefix of slot n.
  SlotPrefix read_prefix(uint32_t n);
  // Writes prefix and record of slot n in one write.
  void write_slot(uint32_t n, const SlotPrefix& prefix, const Record& rec);

  // Takes a slot for a new record and writes it there with status kSlotAdded
  // and link 0: the first slot of the free chain when it is marked deleted,
  // else a new slot at the end. Keeps highest and lowest. Returns the record
  // number. The caller writes the header afterwards.
  uint32_t add_record(const Record& rec);
  // Frees live slot n: sets kSlotDeleted (clears kSlotHeld) in its status,
  // links it in front of the free chain and writes its prefix; the record
  // bytes stay. Moves highest and lowest past deleted slots when n was one of
  // them, reading only status bytes. A slot already deleted is left alone.
  // The caller writes the header afterwards.
  void free_slot(uint32_t n);

  // Reads the header again from the disk (a file opened read-only, which
  // another program may be changing). True when it differs from the one
  // held. A header cut short, with a wrong signature or a layout other than
  // the one opened stops with 36, as a damaged file does; a refused read
  // stops with the operating system's error.
  bool reload_header();

  // Stamps the header (next_stamp) and writes its 85 bytes at offset 0.
  void write_header();
  // Makes the operating system write the file's buffers to the disk.
  void flush();
  // The same, returning the operating system's error instead of stopping, so
  // that several files can be flushed at once and the stop made afterwards.
  int try_flush();

  // Reads `count` whole slots (prefix and record) from slot `first` on into
  // `out`; a slot cut short stops with 36. For passes over the whole file.
  void read_slots(uint32_t first, uint32_t count, uint8_t* out);

  // Whether the header places the slots where this file can hold them: the
  // data offset is the one the declaration gives, and the slot count fits in
  // the file's length. A header that fails would send writes over the tables
  // or far beyond the end of the file.
  bool slots_fit();
  // Cuts bytes after the header's last slot: they hold no record (slots a
  // bulk import wrote before it was cut off, short of its commit), and
  // cutting them means no later repair can take them for records.
  void cut_unreferenced_tail();

  // What repair_header found and mended.
  struct Repair {
    uint32_t cut_slots = 0;       // never-written slots cut off the end
    uint32_t cut_bytes = 0;       // a partial slot cut off after them
    std::vector<uint32_t> freed;  // never-written slots among written ones, now deleted
  };

  // Recovery after a change was interrupted: sets the header from the slots
  // themselves and writes it. A slot is written when its status byte is one
  // this program writes (kSlotAdded, perhaps with kSlotChanged and
  // kSlotDeleted); never-written space (zeros left by a file that grew
  // before its slots reached the disk, or anything else) holds no record.
  // The file is cut after the last written slot, which also drops a partial
  // slot; a never-written slot before it becomes a deleted slot (status
  // kSlotAdded | kSlotDeleted). The data offset is set to the declared one,
  // the slot count from the file's length; the deleted count, highest and
  // lowest in use from the status bytes. The free chain is followed from the
  // header's head while it runs through deleted slots; deleted slots it does
  // not reach are linked after it in ascending order (their links
  // rewritten). The caller flushes.
  Repair repair_header();

 private:
  uint64_t slot_offset(uint32_t n) const;
  void read_exact(uint64_t offset, void* buffer, size_t count);
  void write_exact(uint64_t offset, const void* buffer, size_t count);
  [[noreturn]] void os_halt(platform::OsError error, SourcePlace where = SourcePlace::current()) const;
  void check_slot(uint32_t n) const;
  uint8_t read_status(uint32_t n);

  const FileDef* def_;
  std::unique_ptr<platform::File> file_;
  bool read_only_;
  int write_refusal_ = 0;
  DataHeader header_;
};

// Called once per second while a header asks the opener to wait (attribute
// bit kAttrLocked or a nonzero reserved field), in place of the installed
// wait handler below.
using WaitHook = std::function<void()>;

// The program-wide way to wait for such a file: called with `waiting` true
// for each round of the wait, which should take about one second (it may
// end the program by throwing), and once with false when the header no
// longer asks for a wait. Without a handler a round sleeps one second.
// The runtime messages install one that shows the wait on the screen and
// answers Ctrl-Break.
using WaitHandler = void (*)(const std::string& path, bool waiting);
WaitHandler set_wait_handler(WaitHandler handler);  // returns the previous one

struct OpenResult {
  ErrorCode code = kNoError;       // 0, 67 read-only, 27, or the operating system's error
  std::unique_ptr<DataFile> file;  // set when code is 0 or 67
};

// Opens the data file at `path` (a full path) for the declaration `def`:
// read-write denying other writers, else read-only (code 67); reads and checks
// the header: short or wrong signature stops with 36, a waiting header is
// re-read after each round of `wait` (or of the installed wait handler), bit kAttrRefused returns 27 (file
// closed), a slot length, key count or declared attribute that differs stops with 47. `stop_text` is the text
// of those stops (the operation's text).
OpenResult open_data_file(const FileDef& def, const std::string& path, std::string_view stop_text,
                          const WaitHook& wait = {});

// Called by create_data_file right after a key's table entry is written, so
// that the caller creates that key's empty key file at that point.
using KeyWrittenHook = std::function<void(const KeyDef&)>;

// Creates the data file at `path`, or truncates it, and writes in this order:
// the header stamped with the current time and date, the field table, then
// for each key its entry and component entries followed by key_written(key).
// Flushes and closes the file; the caller then opens it as usual. Returns 0,
// or the operating system's error when the file cannot be created; a refused
// write stops the program.
platform::OsError create_data_file(const FileDef& def, const std::string& path,
                                   const KeyWrittenHook& key_written = {});

}  // namespace storage
