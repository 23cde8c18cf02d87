#pragma once
// The word search of the tables: Ctrl-F (or F7, for terminals that keep
// Ctrl-F for themselves) opens a prompt, " FIND: text ", on the table's
// message line (the double-line separator above the key legend, where the
// locator shows its text). Typed characters and Backspace edit the text;
// Enter, or the search key again, moves the bar to the next record, in the
// table's key order, any of whose text fields holds the text, with letters
// compared as the keys compare them (storage/text_search.h). The first
// search after the prompt opens or its text changes starts at the
// highlighted record itself; each further one starts after it. Past the
// last record the search goes on from the first with a beep; when no
// record holds the text it beeps and the bar stays. The prompt stays open
// for the next search: Esc closes it, and any key of the table's own
// (a move of the bar, Ins, Del, F1, Ctrl-Esc ...) closes it and acts as
// always.
//
// A search that runs longer than 0.2 s (kProgressAfterHundredths) shows " SEARCHING  nn% "
// on the same line, and then Esc (or Ctrl-Esc) stops it with the bar where
// it was; other keys typed meanwhile are dropped with a beep.

#include <cstdint>
#include <string>

#include "browse/table_engine.h"
#include "screen/key_codes.h"
#include "storage/catalogue.h"

namespace browse {

// The keys that open the prompt and find the next record.
inline constexpr int kSearchKey = screen::keys::ctrl('F');
inline constexpr int kSearchFallbackKey = screen::keys::function_key(7);
// How long a search runs before it shows its progress and reads Esc.
inline constexpr int kProgressAfterHundredths = 20;

class TableSearch {
 public:
  explicit TableSearch(const TableDef& t) : t_(t), file_(*t.file), key_(*t.key) {}

  enum class Step {
    kNone,     // not a key of the search: the table handles it
    kHandled,  // the prompt opened, changed or closed
    kFind,     // find the next record (find())
    kClosed,   // a key of the table's own closed the prompt: the table acts on it
  };
  // Takes a key the table's ACCEPT returned.
  Step take(int key);
  bool open() const { return open_; }

  enum class Outcome { kFound, kNotFound, kStopped };
  // Searches from the record the file's sequence stands on (the highlighted
  // record, just read into the record buffer). kFound: the sequence stands
  // on the record found, just read. kNotFound and kStopped (Esc during a
  // long search): it stands on the highlighted record as before.
  Outcome find();

 private:
  // Puts the key's sequence on record `number`, read into the buffer: at
  // the first entry of its image, then on through the equal ones. False
  // when the record is gone.
  bool stand_on(uint32_t number) const;
  int most_characters() const;
  void show_prompt() const;
  void close();

  const TableDef& t_;
  const storage::FileDef& file_;
  const storage::KeyDef& key_;
  bool open_ = false;
  bool fresh_ = true;  // the next search starts at the highlighted record
  std::string text_;   // code page 437, kept for the next time the prompt opens
};

}  // namespace browse
