#include "screen/picture_variable.h"

namespace screen {

PictureVariable::PictureVariable(const Picture& picture) : picture_(&picture) { assign(0); }

void PictureVariable::assign(double value) {
  // A numeric text is formatted in place: a report assigns its variables
  // for every record.
  if (picture_->kind == PictureKind::kNumeric) {
    text_.resize(picture_->width);
    format_number_into(text_.data(), value, *picture_);
  } else {
    text_ = format(value, *picture_);
  }
  negative_ = value < 0;
}

void PictureVariable::add(double value) { assign(this->value() + value); }

double PictureVariable::value() const {
  const double magnitude = read_back(text_, *picture_);
  return negative_ && magnitude > 0 ? -magnitude : magnitude;
}

}  // namespace screen
