#pragma once
// A record buffer: the record's bytes exactly as they stand in a data file
// slot after its 5-byte prefix, with typed access to each field through the
// catalogue's FieldDef. The program-wide buffers and globals that the
// procedures share are in globals.h.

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

}  // namespace storage
