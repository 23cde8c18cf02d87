/*
 * Builds a key's byte image from a record, component by component, and tests whether an image
 * holds only blanks and zeros. key_image sizes a fresh buffer from key.length and hands it to
 * build_key_image. build_key_image and key_image_is_empty both walk the components in order, each
 * stepping forward by the field's length.
 */
#include "storage/key_image.h"

#include <algorithm>
#include <cstring>

namespace storage {

// Each component reads from record + f.offset and writes at the running out pointer, so out ends
// just past the last component's bytes.
void build_key_image(const KeyDef& key, const uint8_t* record, uint8_t* out) {
  const bool fold = (key.flags & kKeyFoldCase) != 0;
  for (int c = 0; c < key.component_count; ++c) {
    const FieldDef& f = *key.components[c];
    const uint8_t* in = record + f.offset;
    switch (f.type) {
      case FieldType::kString:
        if (fold) {
          for (int i = 0; i < f.length; ++i) out[i] = fold_key_byte(in[i]);
        } else {
          std::memcpy(out, in, f.length);
        }
        break;
      case FieldType::kDecimal:
        // A negative packed value, such as a record holding -1 as 80 00 00 01, is inverted in
        // every byte to 7F FF FF FE. That places it below every non-negative image, whose first
        // byte has 0x80 set.
        if (in[0] & 0x80) {
          for (int i = 0; i < f.length; ++i) out[i] = static_cast<uint8_t>(~in[i]);
        } else {
          std::memcpy(out, in, f.length);
          out[0] |= 0x80;
        }
        break;
      case FieldType::kLong:
      case FieldType::kShort:
        // Reversing the little-endian bytes and flipping the top bit turns LONG 1 (01 00 00 00)
        // into 80 00 00 01 and SHORT -1 (FF FF) into 7F FF.
        for (int i = 0; i < f.length; ++i) out[i] = in[f.length - 1 - i];
        out[0] ^= 0x80;
        break;
    }
    out += f.length;
  }
}

KeyImage key_image(const KeyDef& key, const uint8_t* record) {
  KeyImage image(key.length);
  build_key_image(key, record, image.data());
  return image;
}

bool key_image_is_empty(const KeyDef& key, std::span<const uint8_t> image) {
  // An image shorter than the key counts as not empty rather than being read past its end.
  if (image.size() < key.length) return false;
  const uint8_t* p = image.data();
  for (int c = 0; c < key.component_count; ++c) {
    const FieldDef& f = *key.components[c];
    const uint8_t* end = p + f.length;
    if (f.type == FieldType::kString) {
      if (!std::all_of(p, end, [](uint8_t b) { return b == ' '; })) return false;
    } else {
      // Zero: the first byte 0x00 or 0x80 (the sign bit of the image), the rest 0.
      if ((p[0] & 0x7F) != 0 || !std::all_of(p + 1, end, [](uint8_t b) { return b == 0; })) return false;
      // A LONG or SHORT image 0x00.. is the lowest negative number, not zero.
      if (f.type != FieldType::kDecimal && p[0] != 0x80) return false;
    }
    p = end;
  }
  return true;
}

}  // namespace storage
