#pragma once
// The line editor of text entry fields: edits a fixed-width text in place,
// in insert or overwrite mode. Refused keys sound the error beep.

#include <string>

#include "screen/edit_result.h"

namespace screen {

class LineEditor {
 public:
  // Edits `text` (its length is the field width). `insert_mode` is the
  // program-wide mode, which Ins toggles for this and later fields.
  LineEditor(std::string text, bool& insert_mode);

  EditResult key(int code);

  const std::string& text() const { return text_; }
  // 0-based; may equal the width after the last cell was typed.
  int cursor() const { return cursor_; }
  bool changed() const { return text_ != entry_; }

  // The text with its leading blanks removed, padded to the width.
  static std::string left_justified(const std::string& text);

 private:
  int width() const { return static_cast<int>(text_.size()); }
  void type(char c);

  std::string entry_;  // the text when the field was entered
  std::string text_;
  int cursor_ = 0;
  bool& insert_;
};

}  // namespace screen
