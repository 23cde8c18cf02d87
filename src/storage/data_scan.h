#pragma once
// Read-only access to a data file that trusts nothing it reads, for the
// checker (data_check.h) and the command-line tools, which must report a
// damaged file rather than stop on it. The header is decoded by data_file.h;
// every count read from the file is bounded by the file's length before it
// sizes memory or ends a loop. Nothing here writes or stops the program.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"
#include "storage/data_file.h"

namespace storage {

// The header as stored, with the bytes around it.
struct StoredHeader : DataHeader {
  std::vector<uint8_t> raw;  // the header and tables, up to the declared data offset (or what could be read)
  uint64_t file_size = 0;
};

enum class HeaderRead {
  kOk,           // slots can be read
  kUnreadable,   // no length, a failed read, fewer than 85 bytes, or no signature
  kOtherLayout,  // slot length or data offset other than declared, or the tables cut short
};

// Reads the header of a data file opened read-only. Anything but kOk comes
// with `fault`, why the file cannot be read as a data file of `def` at all;
// slots can be read only after kOk.
HeaderRead read_stored_header(platform::File& file, const FileDef& def, StoredHeader& header,
                              std::string& fault);

// One slot as stored: status byte, link and record bytes.
struct StoredSlot {
  uint32_t number;
  uint8_t status;
  uint32_t link;
  const uint8_t* record;
  bool live() const { return (status & kSlotDeleted) == 0; }
};

// min(slot count, whole slots in the file): the slots that can be read, and
// the bound of anything sized by the slot count.
uint32_t slots_in_file(const StoredHeader& header);

// Calls `each` for slots 1..slots_in_file(), in order, reading them in large
// chunks. Returns false when a read fails (the slots before it were given).
bool for_each_slot(platform::File& file, const StoredHeader& header,
                   const std::function<void(const StoredSlot&)>& each);

// Reads one whole slot; false when it is outside the header's count or the
// file, or unreadable.
bool read_stored_slot(platform::File& file, const StoredHeader& header, uint32_t number,
                      std::vector<uint8_t>& slot);

// Reads the record of slot `number` into `record`; false when the slot is
// deleted, outside the header's count or the file, or unreadable.
bool read_stored_record(platform::File& file, const StoredHeader& header, uint32_t number,
                        std::vector<uint8_t>& record);

}  // namespace storage
