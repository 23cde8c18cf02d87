#pragma once
// Word search in records: whether any text (STRING) field of a record
// contains a given text, letters compared as the case-folded keys compare
// them (fold_key_byte, storage/key_image.h). The tables' search key and
// `invtool find` both ask this one rule.
//
// The text is code page 437 bytes, as typed; it is matched inside one field
// at a time (never across the end of one field into the next), blanks
// included. An empty text matches nothing.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/catalogue.h"

namespace storage {

class TextSearch {
 public:
  explicit TextSearch(std::string_view text);

  bool empty() const { return folded_.empty(); }
  // True when the field (a STRING field of the record's file) holds the text.
  bool field_holds(const FieldDef& field, const uint8_t* record) const;
  // The first STRING field of `file`, in declaration order, that holds the
  // text; null when none does. `record` holds file.record_length bytes.
  const FieldDef* first_field(const FileDef& file, const uint8_t* record) const;

 private:
  std::string folded_;              // the text, folded
  std::array<bool, 256> starts_{};  // bytes that fold to the text's first byte
};

}  // namespace storage
