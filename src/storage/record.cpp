/*
 * Record pairs a zero-initialised array of kMaxRecordLength bytes with its file definition. Each
 * typed getter or setter asserts the field's type and passes the field's span from field_bytes to
 * the matching pack or unpack routine of field_storage. So a field of another file or type is
 * caught by an assert rather than read from the wrong bytes.
 */
#include "storage/record.h"

#include <algorithm>
#include <cassert>

namespace storage {

Record::Record(const FileDef& def) : def_(&def) {
  // Every file's records must fit the fixed array, since bytes() spans record_length of it.
  assert(def.record_length <= kMaxRecordLength);
  clear();
}

std::span<uint8_t> Record::field_bytes(const FieldDef& f) {
  // The field must belong to this file and end within record_length; e.g. offset 10 and length 5
  // need a record_length of at least 15.
  assert(f.file == def_->id && f.offset + f.length <= def_->record_length);
  return {data_.data() + f.offset, f.length};
}

std::span<const uint8_t> Record::field_bytes(const FieldDef& f) const {
  assert(f.file == def_->id && f.offset + f.length <= def_->record_length);
  return {data_.data() + f.offset, f.length};
}

void Record::clear() {
  // Only bytes under a listed field are set; any gap between fields keeps what it held, which is
  // zero from construction.
  for (const FieldDef* f : def_->fields) {
    auto b = field_bytes(*f);
    std::fill(b.begin(), b.end(), f->type == FieldType::kString ? uint8_t{' '} : uint8_t{0});
  }
}

std::string Record::get_string(const FieldDef& f) const {
  assert(f.type == FieldType::kString);
  return unpack_string(field_bytes(f).data(), f.length);
}

void Record::set_string(const FieldDef& f, std::string_view text) {
  assert(f.type == FieldType::kString);
  pack_string(field_bytes(f).data(), f.length, text);
}

int32_t Record::get_long(const FieldDef& f) const {
  assert(f.type == FieldType::kLong);
  return unpack_long(field_bytes(f).data());
}

void Record::set_long(const FieldDef& f, int32_t value) {
  assert(f.type == FieldType::kLong);
  pack_long(field_bytes(f).data(), value);
}

double Record::get_decimal(const FieldDef& f) const {
  assert(f.type == FieldType::kDecimal);
  return unpack_decimal(field_bytes(f).data(), f.digits, f.decimals);
}

std::string Record::get_decimal_text(const FieldDef& f) const {
  assert(f.type == FieldType::kDecimal);
  return unpack_decimal_text(field_bytes(f).data(), f.digits, f.decimals);
}

void Record::set_decimal(const FieldDef& f, double value) {
  assert(f.type == FieldType::kDecimal);
  pack_decimal(field_bytes(f).data(), f.digits, f.decimals, value);
}

bool Record::set_decimal_text(const FieldDef& f, std::string_view text) {
  assert(f.type == FieldType::kDecimal);
  return pack_decimal(field_bytes(f).data(), f.digits, f.decimals, text);
}

}  // namespace storage
