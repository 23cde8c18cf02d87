/*
 * Implements LineEditor's key handling on a fixed-width text. text_ never changes length: an
 * insert drops the last character and a delete appends a blank. The cursor therefore ranges over
 * 0..width, reaching width only after a character is typed into the last cell. entry_ keeps the
 * text as it was on entry so that Esc and Up can restore it, and insert_ refers to the caller's
 * flag, so Ins carries over to later fields.
 */
#include "screen/line_editor.h"

#include <algorithm>
#include <utility>

#include "screen/direct_output.h"
#include "screen/key_codes.h"

namespace screen {
namespace {

constexpr int kTabStop = 8;

// Character 127 and codes above 255 are not typed; they go to the switch in key().
bool printable(int code) { return code >= 32 && code <= 255 && code != 127; }

char toggle_case(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace

LineEditor::LineEditor(std::string text, bool& insert_mode)
    : entry_(text), text_(std::move(text)), insert_(insert_mode) {}

// For example, "  ab" becomes "ab  ", and a field of only blanks stays all blanks.
std::string LineEditor::left_justified(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  std::string out = first == std::string::npos ? std::string() : text.substr(first);
  out.resize(text.size(), ' ');
  return out;
}

void LineEditor::type(char c) {
  if (cursor_ >= width()) {
    BEEP();  // the field is full
    return;
  }
  if (insert_) {
    // Insert is refused while the last cell holds a non-blank, so typing never pushes a character
    // out.
    if (text_.back() != ' ') {
      BEEP();  // the last character would be pushed out
      return;
    }
    text_.insert(text_.begin() + cursor_, c);
    text_.pop_back();
  } else {
    text_[cursor_] = c;
  }
  ++cursor_;
}

EditResult LineEditor::key(int code) {
  namespace k = keys;
  const int w = width();
  if (printable(code)) {
    type(static_cast<char>(code));
    return EditResult::kContinue;
  }
  switch (code) {
    case k::kKeypadPlus:
      type('+');
      break;
    case k::kKeypadMinus:
      type('-');
      break;
    case k::kShiftSpace:
      type(' ');
      break;
    case k::kEnter:
    case k::kDown:
      return EditResult::kForward;
    case k::kEsc:
      // The first Esc after a change restores the entry text and stays in the field; a second Esc
      // leaves it. Up restores the text and leaves at once.
      if (!changed()) return EditResult::kBack;
      text_ = entry_;
      cursor_ = 0;
      break;
    case k::kUp:
      text_ = entry_;
      return EditResult::kBack;
    case k::kLeft:
      if (cursor_ == 0) {
        BEEP();
      } else {
        --cursor_;
      }
      break;
    case k::kRight:
      if (cursor_ >= w - 1) {
        BEEP();
      } else {
        ++cursor_;
      }
      break;
    case k::kHome:
      cursor_ = 0;
      break;
    case k::kEnd: {
      const size_t last = text_.find_last_not_of(' ');
      // End goes just past the last non-blank, which equals the width when the field is full.
      cursor_ = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
      break;
    }
    case k::kTab:
      if (cursor_ >= w - 1) {
        BEEP();
      } else {
        // Tab moves to the next multiple of 8, capped at the last cell: in a 20-cell field, 3 goes
        // to 8 and 17 goes to 19.
        cursor_ = std::min((cursor_ / kTabStop + 1) * kTabStop, w - 1);
      }
      break;
    case k::kShiftTab:
      if (cursor_ == 0) {
        BEEP();
      } else {
        // Shift-Tab moves to the previous multiple of 8: 9 goes to 8, and 8 goes to 0.
        cursor_ = std::min((cursor_ - 1) / kTabStop * kTabStop, w - 1);
      }
      break;
    case k::kBackspace:
      // Backspace at the first cell does nothing and does not beep. In insert mode it closes the
      // gap; in overwrite mode it blanks the cell.
      if (cursor_ == 0) break;
      --cursor_;
      if (insert_ && cursor_ < w) {
        text_.erase(text_.begin() + cursor_);
        text_.push_back(' ');
      } else if (cursor_ < w) {
        text_[cursor_] = ' ';
      }
      break;
    case k::kDel:
      // Del always shifts the rest left, whichever mode is on.
      if (cursor_ < w) {
        text_.erase(text_.begin() + cursor_);
        text_.push_back(' ');
      }
      break;
    case k::kKeypadStar:
      // Unlike typing in insert mode, this opens a blank even when it pushes out a non-blank last
      // character.
      if (cursor_ < w) {
        text_.insert(text_.begin() + cursor_, ' ');
        text_.pop_back();
      }
      break;
    case k::kIns:
      insert_ = !insert_;
      break;
    case k::kCtrlHome:
      // Blanks the whole field and leaves the cursor where it is.
      text_.assign(w, ' ');
      break;
    case k::kCtrlEnd:
      for (int i = cursor_; i < w; ++i) text_[i] = ' ';
      break;
    case k::kCtrlBackslash:
      // Swaps the case of an ASCII letter and moves on one cell; other characters stay as they
      // are.
      if (cursor_ >= w) {
        BEEP();
      } else {
        text_[cursor_] = toggle_case(text_[cursor_]);
        ++cursor_;
      }
      break;
    default:
      BEEP();
      break;
  }
  return EditResult::kContinue;
}

}  // namespace screen
