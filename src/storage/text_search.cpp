#include "storage/text_search.h"

#include "storage/key_image.h"

namespace storage {

TextSearch::TextSearch(std::string_view text) {
  folded_.reserve(text.size());
  for (char c : text) folded_ += static_cast<char>(fold_key_byte(static_cast<uint8_t>(c)));
  if (folded_.empty()) return;
  const auto first = static_cast<uint8_t>(folded_[0]);
  for (int b = 0; b < 256; ++b)
    starts_[static_cast<size_t>(b)] = fold_key_byte(static_cast<uint8_t>(b)) == first;
}

bool TextSearch::field_holds(const FieldDef& field, const uint8_t* record) const {
  const size_t n = folded_.size();
  if (n == 0 || n > field.length) return false;
  const uint8_t* text = record + field.offset;
  const auto* wanted = reinterpret_cast<const uint8_t*>(folded_.data());
  const size_t last_start = field.length - n;
  for (size_t i = 0; i <= last_start; ++i) {
    if (!starts_[text[i]]) continue;
    size_t j = 1;
    while (j < n && fold_key_byte(text[i + j]) == wanted[j]) ++j;
    if (j == n) return true;
  }
  return false;
}

const FieldDef* TextSearch::first_field(const FileDef& file, const uint8_t* record) const {
  if (empty()) return nullptr;
  for (const FieldDef* f : file.fields)
    if (f->type == FieldType::kString && field_holds(*f, record)) return f;
  return nullptr;
}

}  // namespace storage
