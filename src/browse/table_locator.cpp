/*
 * Turns keystrokes into the locator's search text, limited by the key's first field, and writes
 * that text into a record. show_search draws the text on the message line, or redraws the plain
 * separator when the text is null.
 */
#include "browse/table_locator.h"

#include "browse/layout.h"
#include "screen/direct_output.h"

namespace browse {

Locator::Effect Locator::take(int key) {
  if (key == screen::keys::kBackspace) {
    if (!active()) return Effect::kNone;
    // The active() check keeps pop_back off an empty text.
    text_.pop_back();
    return Effect::kChanged;
  }
  if (key < 32 || key > 255) return Effect::kNone;
  const char c = static_cast<char>(key);
  if (text_.size() >= capacity() || (numeric() && (c < '0' || c > '9'))) return Effect::kRefused;
  text_ += c;
  return Effect::kChanged;
}

void Locator::fill(storage::Record& record) const {
  record.clear();
  if (!numeric())
    record.set_string(field_, text_);
  else
    record.set_decimal(field_, text_.empty() ? 0.0 : std::stod(text_));
}

void show_search(const TableDef& t, const std::string* text) {
  const int row = t.double_separators[1];
  screen::SHOW_TEXT(row, 2, line::kDouble.substr(0, static_cast<size_t>(t.box_columns - 2)));
  if (text) screen::SHOW_TEXT(row, 3, " " + *text + " ");
}

}  // namespace browse
