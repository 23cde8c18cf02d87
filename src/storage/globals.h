#pragma once
// The record buffers and globals the procedures share.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/action.h"
#include "storage/catalogue.h"
#include "storage/field_storage.h"
#include "storage/record.h"

namespace storage {

// The state the procedures share for the whole run: one record buffer per
// data file and the globals ACTION, MESSAGE, PAGE and LINE. Everything starts
// blank or zero.
struct Globals {
  std::array<Record, kFileCount> records{Record(INVENTRY), Record(LOCATION), Record(VENDORS),
                                         Record(CATEGORY)};
  Action ACTION = Action::kNone;
  // MESSAGE is STRING(30), PAGE and LINE are DECIMAL(3,0), kept packed.
  std::array<uint8_t, kMessageLength> MESSAGE = blanks<kMessageLength>();
  std::array<uint8_t, decimal_length(kPageLineDigits, 0)> PAGE{};
  std::array<uint8_t, decimal_length(kPageLineDigits, 0)> LINE{};

  Record& record(FileId id) { return records[static_cast<size_t>(id)]; }

  std::string message() const;
  void set_message(std::string_view text);  // cut to 30 or padded with blanks
  int page() const;
  void set_page(double value);  // rounded and cut to three digits like any DECIMAL(3,0)
  int line() const;
  void set_line(double value);

 private:
  template <size_t N>
  static constexpr std::array<uint8_t, N> blanks() {
    std::array<uint8_t, N> m{};
    for (auto& c : m) c = ' ';
    return m;
  }
};

// The one instance (started afresh by storage::reset_state()).
Globals& globals();

}  // namespace storage
