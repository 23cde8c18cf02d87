#pragma once
// A record buffer: the record's bytes exactly as they stand in a data file
// slot after its 5-byte prefix, with typed access to each field through the
// catalogue's FieldDef. Also the program-wide buffers and globals that the
// procedures share.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/catalogue.h"
#include "storage/field_storage.h"

namespace storage {

class Record {
 public:
  // A cleared record of the file.
  explicit Record(const FileDef& def);

  const FileDef& def() const { return *def_; }
  // The record_length bytes of the record.
  std::span<uint8_t> bytes() { return {data_.data(), def_->record_length}; }
  std::span<const uint8_t> bytes() const { return {data_.data(), def_->record_length}; }
  // The bytes of one field of this file.
  std::span<uint8_t> field_bytes(const FieldDef& f);
  std::span<const uint8_t> field_bytes(const FieldDef& f) const;

  // CLEAR: blanks in every STRING, zero in every number.
  void clear();

  // STRING fields: the stored text with its padding; assigning cuts to the
  // field length or pads with blanks.
  std::string get_string(const FieldDef& f) const;
  void set_string(const FieldDef& f, std::string_view text);

  // LONG fields.
  int32_t get_long(const FieldDef& f) const;
  void set_long(const FieldDef& f, int32_t value);

  // DECIMAL fields. Assigning rounds and cuts as field_storage.h describes;
  // set_decimal_text returns false (field unchanged) for text that is not a
  // number.
  double get_decimal(const FieldDef& f) const;
  std::string get_decimal_text(const FieldDef& f) const;
  void set_decimal(const FieldDef& f, double value);
  bool set_decimal_text(const FieldDef& f, std::string_view text);

 private:
  const FileDef* def_;
  std::array<uint8_t, kMaxRecordLength> data_{};
};

// The state the procedures share for the whole run: one record buffer per
// data file and the globals ACTION, MESSAGE, PAGE and LINE. Everything starts
// blank or zero.
struct Globals {
  std::array<Record, kFileCount> records{Record(INVENTRY), Record(LOCATION), Record(VENDORS),
                                         Record(CATEGORY)};
  int16_t ACTION = 0;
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
