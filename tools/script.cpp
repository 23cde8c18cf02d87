#include "tools/script.h"

#include <charconv>

namespace tools {
namespace {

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
constexpr VerbName kVerbs[] = {
    {"OPEN", Verb::kOpen},   {"CREATE", Verb::kCreate},   {"BUILD", Verb::kBuild},
    {"CLOSE", Verb::kClose}, {"CLEAR", Verb::kClear},     {"ASSIGN", Verb::kAssign},
    {"SET", Verb::kSet},     {"NEXT", Verb::kNext},       {"PREVIOUS", Verb::kPrevious},
    {"SKIP", Verb::kSkip},   {"GET", Verb::kGet},         {"ADD", Verb::kAdd},
    {"PUT", Verb::kPut},     {"DELETE", Verb::kDelete},   {"EOF", Verb::kEof},
    {"BOF", Verb::kBof},     {"POINTER", Verb::kPointer}, {"RECORDS", Verb::kRecords},
    {"SHOW", Verb::kShow},   {"BEGIN", Verb::kBegin},     {"COMMIT", Verb::kCommit},
};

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

const storage::FileDef* find_file(std::string_view name) {
  for (const storage::FileDef* f : storage::FILES)
    if (same_name(name, f->name)) return f;
  return nullptr;
}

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
      if (i >= line.size()) return false;
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    }
    words.emplace_back(line.substr(start, i - start));
  }
  return true;
}

ParseResult parse_line(std::string_view line, Operation& op, std::string& error) {
  std::vector<std::string> w;
  if (!split_words(line, w)) {
    error = "string without its closing quote";
    return ParseResult::kError;
  }
  if (w.empty() || w[0][0] == '#') return ParseResult::kNothing;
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
  auto count = [&](size_t lo, size_t hi) {
    if (w.size() - 1 < lo || w.size() - 1 > hi) {
      error = w[0] + " takes " +
              (lo == hi ? std::to_string(lo) : std::to_string(lo) + " or " + std::to_string(hi)) +
              (hi == 1 ? " word" : " words") + " after it";
      return false;
    }
    return true;
  };
  auto file_at = [&](size_t i) {
    op.file = find_file(w[i]);
    if (!op.file) error = "a file expected, not " + kind_of(w[i]);
    return op.file != nullptr;
  };
  auto key_at = [&](size_t i, const storage::KeyDef*& key) {
    key = find_key(w[i]);
    if (!key) error = "a key expected, not " + kind_of(w[i]);
    return key != nullptr;
  };
  auto fail = [] { return ParseResult::kError; };

  switch (op.verb) {
    case Verb::kBegin:
    case Verb::kCommit:
      if (!count(0, 0)) return fail();
      return ParseResult::kOperation;
    case Verb::kAssign:
      if (!count(2, 2)) return fail();
      op.field = find_field(w[1]);
      if (!op.field) {
        error = "a field expected, not " + kind_of(w[1]);
        return fail();
      }
      op.file = &storage::file_def(op.field->file);
      op.value = w[2];
      return ParseResult::kOperation;
    case Verb::kSet:
      if (!count(1, 2) || !key_at(1, op.key)) return fail();
      if (w.size() == 3 && !key_at(2, op.key2)) return fail();
      op.file = &storage::file_def(op.key->file);
      return ParseResult::kOperation;
    case Verb::kRecords:
      if (!count(1, 1)) return fail();
      op.key = find_key(w[1]);
      op.file = op.key ? &storage::file_def(op.key->file) : find_file(w[1]);
      if (!op.file) {
        error = "a key expected, not " + kind_of(w[1]);
        return fail();
      }
      return ParseResult::kOperation;
    case Verb::kSkip:
      if (!count(2, 2) || !file_at(1)) return fail();
      if (!parse_int32(w[2], op.number)) {
        error = "a whole number within 32 bits expected, not " + w[2];
        return fail();
      }
      return ParseResult::kOperation;
    case Verb::kGet:
      if (!count(2, 2) || !file_at(1)) return fail();
      if (find_key(w[2])) {
        op.key = find_key(w[2]);
        if (&storage::file_def(op.key->file) != op.file) {
          error = "the key " + w[2] + " is not a key of " + w[1];
          return fail();
        }
      } else if (!parse_int32(w[2], op.number)) {
        error = "a record number or a key expected, not " + kind_of(w[2]);
        return fail();
      }
      return ParseResult::kOperation;
    default:
      if (!count(1, 1) || !file_at(1)) return fail();
      return ParseResult::kOperation;
  }
}

}  // namespace tools
