#pragma once
// The table locator: characters typed on a table's list build a search text,
// and the table jumps to the first record whose sequence key is not below
// it. The text fills the key's first field (a number for a numeric key,
// typed as digits); the key's other fields count as empty. Backspace
// shortens the text (a text shortened to nothing jumps to the first record
// and ends the search); every other key ends the search.
//
// While a search is under way its text stands on the table's message line,
// the double-line separator above the key legend, as " TEXT " from the
// box's third column; the separator is drawn back whole when it ends.

#include <string>

#include "browse/table_engine.h"
#include "storage/record.h"

namespace browse {

class Locator {
 public:
  explicit Locator(const storage::KeyDef& key) : field_(*key.components[0]) {}

  enum class Effect {
    kNone,     // not a locator key: the table handles it
    kChanged,  // the search text changed: jump
    kRefused,  // a character the field cannot take (too long, not a digit): beep
  };
  // Takes a printable character (32..255) or Backspace.
  Effect take(int key);

  bool active() const { return !text_.empty(); }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }
  // Clears the record and puts the search value in the key's first field.
  void fill(storage::Record& record) const;

 private:
  bool numeric() const { return field_.type != storage::FieldType::kString; }
  size_t capacity() const { return numeric() ? field_.digits : field_.length; }

  const storage::FieldDef& field_;
  std::string text_;
};

// Shows the search text on the table's message line, or draws the line back
// as it was when `text` is null.
void show_search(const TableDef& t, const std::string* text);

}  // namespace browse
