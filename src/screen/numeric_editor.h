#pragma once
// The editor of numeric and date entry fields. It works on the picture's
// text with the currency at its template position, in one of two modes:
//   calculator  digits enter at the units position and the digits already
//               typed move one digit position left (literals skipped);
//   overwrite   a digit replaces the one under the cursor, which moves to
//               the next digit position.
// The first digit (or decimal character) typed in calculator mode clears
// every digit position. A literal of the picture typed (the "/" of a date)
// finishes the current group of digits, right-aligning what was typed in
// it, and moves to the next group. Refused keys sound the error beep.
// The decimal, grouping and currency characters are the local conventions'
// (screen/picture.h): with a decimal comma, "," is the key to the decimals.
//
// A negative value shows a "-" immediately left of its leftmost digit, as
// when formatted (with the currency at its template position, the sign
// stands between the two). The sign stays with the number while its digits
// are edited, and goes when the whole number is cleared: by the first digit
// of a new entry, or by Ctrl-Home. When the digits typed leave it no room
// it is not drawn, but the value stays negative (the formatted field then
// shows the '*' fill).

#include <string>
#include <vector>

#include "screen/edit_result.h"
#include "screen/picture.h"

namespace screen {

class NumericEditor {
 public:
  enum class Mode { kCalculator, kOverwrite };

  // `text` is the field's text as the editor shows it (currency at its
  // template position, see template_form).
  NumericEditor(const Picture& picture, std::string text, Mode start);

  EditResult key(int code);

  const std::string& text() const { return text_; }
  // 0-based position in the text; the width when past the last digit.
  int cursor() const { return cursor_; }
  Mode mode() const { return mode_; }
  // -1 or +1 when "-" or "+" accepted the field, else 0.
  int sign() const { return sign_; }
  // The number being edited is negative (drawn with its "-" where it fits).
  bool negative() const { return negative_; }
  bool changed() const { return text_ != entry_; }

  // A numeric text with the currency moved to its template position and the
  // sign of a negative value just left of the digits (how the field looks
  // while it is edited); other texts unchanged.
  static std::string template_form(const std::string& text, const Picture& picture);

 private:
  struct Group {
    int first;  // index into digits_
    int last;
  };
  int group_of(int digit_index) const;
  int digit_index_at(int position) const;  // index into digits_ of the position, or -1
  void clear_digits(int from_digit);
  void restart();
  // A grouping comma shows only with a digit left of it, as when formatted.
  void show_grouping();
  // Draws the "-" of a negative number just left of its leftmost digit.
  void show_sign();
  void home();
  bool calculator_digit(char d);
  bool overwrite_digit(char d);
  bool decimal_character();
  bool finish_group();
  bool backspace();
  // A digit position holding something other than a blank or the sign.
  bool digit_occupied(int digit_index) const {
    const char c = text_[digits_[digit_index]];
    return c != ' ' && c != '-';
  }

  const Picture& picture_;
  std::string entry_;
  std::string text_;
  std::vector<int> digits_;  // the digit positions, left to right
  std::vector<Group> groups_;
  int units_ = 0;       // index into digits_ of the units position
  int area_start_ = 0;  // calculator: first digit index digits enter into
  int cursor_ = 0;
  Mode start_mode_;
  Mode mode_;
  bool fresh_ = true;  // nothing typed yet since the field was entered
  int sign_ = 0;
  bool negative_ = false;
  bool entry_negative_ = false;
};

}  // namespace screen
