// What every picture kind shares: the empty template, text pictures, and
// formatting and reading back by kind.

#include "screen/picture.h"

#include <cstdio>

namespace screen {

std::string empty_template(const Picture& picture) {
  if (!picture.has_template()) return std::string(picture.width, ' ');
  std::string out(picture.empty.data(), picture.width);
  apply_conventions(out.data(), picture);
  return out;
}

std::string format_text(std::string_view text, const Picture& picture) {
  std::string out(text.substr(0, picture.width));
  out.resize(picture.width, ' ');
  return out;
}

std::string format(double value, const Picture& picture) {
  switch (picture.kind) {
    case PictureKind::kNumeric:
      return format_number(value, picture);
    case PictureKind::kDate:
      // Anything that is no day number (fractions dropped) shows as the empty date.
      if (!(value >= 0 && value < 2147483648.0)) return empty_template(picture);
      return format_date(static_cast<int32_t>(value), picture);
    case PictureKind::kText:
      break;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.14g", value);
  return format_text(text, picture);
}

double read_back(std::string_view text, const Picture& picture) {
  switch (picture.kind) {
    case PictureKind::kNumeric:
      return read_number(text, picture);
    case PictureKind::kDate:
      return read_date(text, picture);
    case PictureKind::kText:
      break;
  }
  return 0;
}

std::string_view read_text(std::string_view text, const Picture& picture) {
  return text.substr(0, picture.width);
}

}  // namespace screen
