/*
 * Copies the product's text into a scratch record at the other file's key field, then builds that
 * file's key image from the record. The compile-time check holds the catalogue to the shapes this
 * copy relies on.
 */
#include "storage/product_lookups.h"

#include <string_view>

#include "storage/field_storage.h"

namespace storage {
namespace {

// Each lookup must read a string field of the inventory file and write the single string component
// of a key that belongs to the key field's own file.
constexpr bool lookups_fit() {
  for (const ProductLookup& l : PRODUCT_LOOKUPS) {
    if (l.field->file != FileId::kInventory || l.key_field->file != l.key->file) return false;
    if (l.key->component_count != 1 || l.key->components[0] != l.key_field) return false;
    if (l.field->type != FieldType::kString || l.key_field->type != FieldType::kString) return false;
  }
  return true;
}
static_assert(lookups_fit(), "a lookup puts a product's text into the one field of the other file's key");

}  // namespace

bool lookup_image(const ProductLookup& lookup, const uint8_t* product, uint8_t* image) {
  uint8_t record[kMaxRecordLength];
  const FieldDef& to = *lookup.key_field;
  pack_string(
      record + to.offset, to.length,
      std::string_view(reinterpret_cast<const char*>(product + lookup.field->offset), lookup.field->length));
  build_key_image(*lookup.key, record, image);
  return !key_image_is_skipped(*lookup.key, {image, lookup.key->length});
}

}  // namespace storage
