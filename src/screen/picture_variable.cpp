#include "screen/picture_variable.h"

namespace screen {

PictureVariable::PictureVariable(const Picture& picture) : picture_(&picture) { assign(0); }

void PictureVariable::assign(double value) {
  // Formatted in place, keeping what the text reads back as: a report
  // assigns and adds to its variables for every record.
  text_.resize(picture_->width);
  magnitude_ = format_number_into(text_.data(), value, *picture_);
  negative_ = value < 0;
}

void PictureVariable::add(double value) { assign(this->value() + value); }

double PictureVariable::value() const { return negative_ && magnitude_ > 0 ? -magnitude_ : magnitude_; }

}  // namespace screen
