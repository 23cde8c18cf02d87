#pragma once
// The next record, in the order of a key, that holds a text (TextSearch),
// found by one pass over the data file in record order. Reading the slots
// one after the other in large pieces costs a fraction of walking the key
// and reading each record where it lies (a million products in well under
// a second); the key's order is then worked out from the images of the
// records that hold the text.
//
// Records count as the key counts them: live ones whose image the key
// stores (key_image_is_skipped). Order is the key file's: by image, then by
// record number. The file is opened read-only through the installed file
// services and read as it stands; nothing of the engine's state (current
// record, sequence, buffers) changes.

#include <cstdint>
#include <functional>

#include "storage/catalogue.h"
#include "storage/key_image.h"
#include "storage/text_search.h"

namespace storage {

// Where a record stands in a key's order.
struct KeyPlace {
  KeyImage image;
  uint32_t record = 0;
  friend bool operator<(const KeyPlace& a, const KeyPlace& b) {
    return a.image != b.image ? a.image < b.image : a.record < b.record;
  }
};

struct KeyOrderFind {
  enum class Outcome {
    kFound,
    kNotFound,
    kStopped,     // go_on() said stop
    kUnreadable,  // the data file could not be opened or read as one
  } outcome = Outcome::kNotFound;
  uint32_t record = 0;   // kFound: the record number
  bool wrapped = false;  // kFound: it lies before `from` in the key's order (or is `from` itself)
};

// The first record after `from` in the key's order (at `from` or after it
// when `inclusive`) that holds the text; when none follows, the first of
// the whole order that does (wrapped). `go_on(done, total)`, with the slots
// read so far and the slots in the file, is asked every kRecordsPerLook
// slots; false stops the pass.
inline constexpr uint32_t kRecordsPerLook = 256;
KeyOrderFind find_in_key_order(const KeyDef& key, const TextSearch& text, const KeyPlace& from,
                               bool inclusive,
                               const std::function<bool(uint64_t done, uint64_t total)>& go_on);

}  // namespace storage
