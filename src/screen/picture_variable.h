#pragma once
// A variable declared with a picture. It holds its formatted text: reading
// its value reads the text back, sign included, and every assignment
// formats the new value again, so the value is always rounded to the
// picture and limited by its width. A negative extended price thus lowers a
// total by what it shows. A value too large for the picture (or a negative
// one whose sign finds no room) leaves the overflow fill, which reads back
// as 0, so the next addition starts again from what is added (the report
// totals rely on this).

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
  // What text_ reads back as, kept so that a report's additions need not
  // parse it: its magnitude, and whether it shows a "-".
  double magnitude_ = 0;
  bool negative_ = false;
};

}  // namespace screen
