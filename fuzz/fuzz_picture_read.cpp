// Typed text read back through every picture of the program: no crash and
// no undefined arithmetic (the sanitizers watch), a finite number, a date
// that is 0 or formats back without the empty template, and a text that is
// never wider than its picture. A number read from a picture's own text
// shows the same again, unless it overflows the picture (asterisks).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/picture.h"
#include "screen/pictures.h"

namespace {

using namespace screen;

constexpr const Picture* kPictures[] = {
    &kProductNumberPicture, &kQuantityPicture,   &kPricePicture,       &kExtendedPricePicture,
    &kTotalValuePicture,    &kPageNumberPicture, &kVendorCountPicture, &kShortDatePicture,
    &kLongDatePicture,      &kText2Picture,      &kText10Picture,      &kText30Picture,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const Picture* p : kPictures) {
    const Picture& picture = *p;
    double value = read_back(text, picture);
    if (!std::isfinite(value)) __builtin_trap();
    if (read_text(text, picture).size() > picture.width) __builtin_trap();
    switch (picture.kind) {
      case PictureKind::kNumeric: {
        // The shown text of what was read reads back as the same number,
        // unless the number has no room in the picture (a negative one needs
        // a cell for its sign): it then shows asterisks only, which read as
        // nothing.
        std::string shown = format_number(value, picture);
        if (shown.size() != picture.width) __builtin_trap();
        if (shown.find_first_not_of('*') == std::string::npos) break;
        if (format_number(read_number(shown, picture), picture) != shown) __builtin_trap();
        break;
      }
      case PictureKind::kDate: {
        int32_t day = read_date(text, picture);
        std::string shown = format_date(day, picture);
        if (shown.size() != picture.width) __builtin_trap();
        if (day != 0 && shown == empty_template(picture)) __builtin_trap();
        break;
      }
      case PictureKind::kText:
        break;
    }
  }
  return 0;
}
