#pragma once
// A variable declared with a picture. It holds its formatted text, and,
// because no picture of this program shows a sign, the sign of the value it
// was given: reading its value reads the text back with that sign, and
// every assignment formats the new value again, so the value is always
// rounded to the picture and limited by its width. A negative extended
// price thus still lowers a total. A value too large for the picture leaves the
// overflow fill, which reads back as 0, so the next addition starts again
// from what is added (the report totals rely on this).

#include <string>
#include <string_view>

#include "screen/picture.h"

namespace screen {

class PictureVariable {
 public:
  // Starts as the picture's text of 0.
  explicit PictureVariable(const Picture& picture);

  void assign(double value);
  // Reads the text back, adds, and formats the sum.
  void add(double value);

  double value() const;
  const std::string& text() const { return text_; }
  const Picture& picture() const { return *picture_; }

 private:
  const Picture* picture_;
  std::string text_;
  double magnitude_ = 0;  // what text_ reads back as
  bool negative_ = false;
};

}  // namespace screen
