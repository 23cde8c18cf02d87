#pragma once
// The script language of `invtool exec`: one record operation a line.
//
//   open FILE   create FILE   build FILE   close FILE   clear FILE
//   assign FIELD VALUE
//   set KEY           set KEY KEY
//   next FILE   previous FILE   skip FILE N
//   get FILE N        get FILE KEY
//   add FILE   put FILE   delete FILE
//   eof FILE   bof FILE   pointer FILE   records KEY (or FILE)
//   show FILE
//   begin   commit        (an atomic batch of the changes between them)
//
// FILE is INVENTRY, LOCATION, VENDORS or CATEGORY; KEY and FIELD are written
// PREFIX:NAME. Words and names are matched without regard to case. Blank
// lines and lines starting with `#` hold no operation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/catalogue.h"

namespace tools {

enum class Verb {
  kOpen,
  kCreate,
  kBuild,
  kClose,
  kClear,
  kAssign,
  kSet,
  kNext,
  kPrevious,
  kSkip,
  kGet,
  kAdd,
  kPut,
  kDelete,
  kEof,
  kBof,
  kPointer,
  kRecords,
  kShow,
  kBegin,
  kCommit,
};

struct Operation {
  Verb verb = Verb::kOpen;
  const storage::FileDef* file = nullptr;  // the file operated on (none for begin, commit)
  const storage::KeyDef* key = nullptr;    // set, get by key, records of a key
  const storage::KeyDef* key2 = nullptr;   // the second key of `set KEY KEY`
  const storage::FieldDef* field = nullptr;
  std::string value;   // assign: the value token as written
  int32_t number = 0;  // skip count, get record number
  std::string echo;    // the words as written, single blanks between
};

// Splits a line into words; a double-quoted string (with its escapes) is one
// word. False when a quote is not closed.
bool split_words(std::string_view line, std::vector<std::string>& words);

enum class ParseResult { kNothing, kOperation, kError };

// Parses one line. On kError, `error` holds the reason.
ParseResult parse_line(std::string_view line, Operation& op, std::string& error);

// Catalogue look-ups by name (case-insensitive); null when there is none.
const storage::FileDef* find_file(std::string_view name);
const storage::KeyDef* find_key(std::string_view name);
const storage::FieldDef* find_field(std::string_view name);

}  // namespace tools
