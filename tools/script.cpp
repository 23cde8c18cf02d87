/*
 * Parses one line of the exec script language into an Operation. split_words breaks the line into
 * words, keeping a quoted string whole with its quotes and escapes. parse_line matches the first
 * word against the verb table. OperandReader then checks how many words follow and what kind they
 * are, resolving names to catalogue files, keys and fields through find_file, find_key and
 * find_field. Failures come back as text in `error` together with kError.
 */
#include "tools/script.h"

#include <charconv>
#include <utility>

namespace tools {
namespace {

// Only `a` is upper-cased, and only ASCII a–z, so names match without regard to case only when `b`
// is written in upper case, as the verb table is.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

struct VerbName {
  std::string_view word;
  Verb verb;
};
// parse_line keeps the last match, so each word here must be distinct.
constexpr VerbName kVerbs[] = {
    {"OPEN", Verb::kOpen},   {"CREATE", Verb::kCreate},   {"BUILD", Verb::kBuild},
    {"CLOSE", Verb::kClose}, {"CLEAR", Verb::kClear},     {"ASSIGN", Verb::kAssign},
    {"SET", Verb::kSet},     {"NEXT", Verb::kNext},       {"PREVIOUS", Verb::kPrevious},
    {"SKIP", Verb::kSkip},   {"GET", Verb::kGet},         {"ADD", Verb::kAdd},
    {"PUT", Verb::kPut},     {"DELETE", Verb::kDelete},   {"EOF", Verb::kEof},
    {"BOF", Verb::kBof},     {"POINTER", Verb::kPointer}, {"RECORDS", Verb::kRecords},
    {"SHOW", Verb::kShow},   {"BEGIN", Verb::kBegin},     {"COMMIT", Verb::kCommit},
};

// from_chars rejects '+', so it is stripped first. "+5" gives 5 and "-3" gives -3; "+", "", "5x"
// and values beyond 32 bits fail.
bool parse_int32(std::string_view text, int32_t& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// What kind of name a word is, for messages.
std::string kind_of(std::string_view word) {
  if (find_file(word)) return "the file " + std::string(word);
  if (find_key(word)) return "the key " + std::string(word);
  if (find_field(word)) return "the field " + std::string(word);
  return "unknown name " + std::string(word);
}

}  // namespace

// Returns the first match in FILES order.
const storage::FileDef* find_file(std::string_view name) {
  for (const storage::FileDef* f : storage::FILES)
    if (same_name(name, f->name)) return f;
  return nullptr;
}

// Searches the keys of every file; callers get a key's file through key->file.
const storage::KeyDef* find_key(std::string_view name) {
  for (const storage::FileDef* f : storage::FILES)
    for (const storage::KeyDef* k : f->keys)
      if (same_name(name, k->name)) return k;
  return nullptr;
}

const storage::FieldDef* find_field(std::string_view name) {
  for (const storage::FileDef* f : storage::FILES)
    for (const storage::FieldDef* d : f->fields)
      if (same_name(name, d->name)) return d;
  return nullptr;
}

// Blanks, tabs and CR separate words. A quoted word keeps its quotes and unprocessed backslash
// escapes: `assign F "a b"` gives three words, the last `"a b"`.
bool split_words(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    size_t start = i;
    if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i)
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
      // The words found so far are left in `words`.
      if (i >= line.size()) return false;
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    }
    words.emplace_back(line.substr(start, i - start));
  }
  return true;
}

namespace {

// Reads the words after the operation's name into `op`; on a mistake sets
// `error` and returns false.
struct OperandReader {
  const std::vector<std::string>& w;
  Operation& op;
  std::string& error;

  // w[0] is the verb, so the counts exclude it. count(1,2) reports "takes 1 or 2 words after it";
  // a hi of 1 gives the singular "word".
  bool count(size_t lo, size_t hi) {
    if (w.size() - 1 >= lo && w.size() - 1 <= hi) return true;
    error = w[0] + " takes " +
            (lo == hi ? std::to_string(lo) : std::to_string(lo) + " or " + std::to_string(hi)) +
            (hi == 1 ? " word" : " words") + " after it";
    return false;
  }
  bool file_at(size_t i) {
    op.file = find_file(w[i]);
    if (!op.file) error = "a file expected, not " + kind_of(w[i]);
    return op.file != nullptr;
  }
  bool key_at(size_t i, const storage::KeyDef*& key) {
    key = find_key(w[i]);
    if (!key) error = "a key expected, not " + kind_of(w[i]);
    return key != nullptr;
  }
  bool fail(std::string text) {
    error = std::move(text);
    return false;
  }

  bool read() {
    switch (op.verb) {
      case Verb::kBegin:
      case Verb::kCommit:
        return count(0, 0);
      case Verb::kAssign:
        if (!count(2, 2)) return false;
        // The file is the one holding the field, and the value is kept exactly as written, quotes
        // included.
        op.field = find_field(w[1]);
        if (!op.field) return fail("a field expected, not " + kind_of(w[1]));
        op.file = &storage::file_def(op.field->file);
        op.value = w[2];
        return true;
      case Verb::kSet:
        if (!count(1, 2) || !key_at(1, op.key)) return false;
        if (w.size() == 3 && !key_at(2, op.key2)) return false;
        // op.file comes from the first key; key2 is not checked against it here.
        op.file = &storage::file_def(op.key->file);
        return true;
      case Verb::kRecords:
        if (!count(1, 1)) return false;
        op.key = find_key(w[1]);
        // A key name is tried before a file name. For a file name, op.key stays null.
        op.file = op.key ? &storage::file_def(op.key->file) : find_file(w[1]);
        return op.file || fail("a key expected, not " + kind_of(w[1]));
      case Verb::kSkip:
        if (!count(2, 2) || !file_at(1)) return false;
        return parse_int32(w[2], op.number) || fail("a whole number within 32 bits expected, not " + w[2]);
      case Verb::kGet:
        return count(2, 2) && file_at(1) && read_get_target();
      default:
        // The remaining verbs (open, create, build, close, clear, next, previous, add, put,
        // delete, eof, bof, pointer, show) take exactly one file.
        return count(1, 1) && file_at(1);
    }
  }

  // GET's second word: a key of the file, or a record number.
  bool read_get_target() {
    // A key name takes precedence over a number, and the key must belong to the named file.
    op.key = find_key(w[2]);
    if (op.key) {
      return &storage::file_def(op.key->file) == op.file ||
             fail("the key " + w[2] + " is not a key of " + w[1]);
    }
    return parse_int32(w[2], op.number) || fail("a record number or a key expected, not " + kind_of(w[2]));
  }
};

}  // namespace

ParseResult parse_line(std::string_view line, Operation& op, std::string& error) {
  std::vector<std::string> w;
  if (!split_words(line, w)) {
    error = "string without its closing quote";
    return ParseResult::kError;
  }
  // Words are never empty, so w[0][0] exists. Only a leading '#' marks a comment; a '#' after a
  // verb is an operand.
  if (w.empty() || w[0][0] == '#') return ParseResult::kNothing;
  // Resetting `op` keeps fields of an earlier line from carrying over.
  op = Operation{};
  for (const std::string& word : w) op.echo += (op.echo.empty() ? "" : " ") + word;

  const VerbName* verb = nullptr;
  for (const VerbName& v : kVerbs)
    if (same_name(w[0], v.word)) verb = &v;
  if (!verb) {
    error = "unknown operation " + w[0];
    return ParseResult::kError;
  }
  op.verb = verb->verb;
  return OperandReader{w, op, error}.read() ? ParseResult::kOperation : ParseResult::kError;
}

}  // namespace tools
