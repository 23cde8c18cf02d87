/*
 * Searches the text fields of the data files for a code page 437 text and lists each field that
 * holds it. find_text checks the words and finishes any journal a crash left. search_file then
 * reads each target file read-only, slot by slot, collecting one Match per matching field and
 * sorting that file's matches by its first key. Output is built only after every file has been
 * read, so a file that cannot be read gives an error and no listing.
 */
#include "tools/find.h"

#include <algorithm>
#include <memory>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/services.h"
#include "storage/catalogue.h"
#include "storage/data_file.h"
#include "storage/field_storage.h"
#include "storage/key_image.h"
#include "storage/text_search.h"
#include "tools/data_reader.h"
#include "tools/dump.h"
#include "tools/import_csv.h"
#include "tools/journal_replay.h"
#include "tools/script.h"

namespace tools {
namespace {

using storage::FieldDef;
using storage::FileDef;

struct Match {
  storage::KeyImage order;  // the record's image in the file's first key
  uint32_t record;
  std::string key;    // code page 437
  std::string field;  // PREFIX:NAME
  std::string text;   // code page 437, trailing blanks cut
};

std::string trimmed(std::string s) {
  // For an all-blank string find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The value of the first key's first field, as text.
std::string key_text(const FileDef& file, const uint8_t* record) {
  const FieldDef& f = *file.keys[0]->components[0];
  if (f.type == storage::FieldType::kDecimal)
    return storage::unpack_decimal_text(record + f.offset, f.digits, f.decimals);
  return trimmed(storage::unpack_string(record + f.offset, f.length));
}

// Appends the matches of one file; an empty string or why it cannot be read.
std::string search_file(const FileDef& file, const storage::TextSearch& wanted, std::vector<Match>& matches) {
  platform::Files& files = *platform::services().files;
  const std::string path = files.full_path(std::string(file.name) + ".DAT");
  // A file that does not exist adds no matches and no error.
  if (!files.exists(path)) return {};
  int error = 0;
  std::unique_ptr<platform::File> f = files.open(path, platform::Access::kReadOnly, error);
  if (!f) return path + ": cannot be opened (error " + std::to_string(error) + ")";
  DataHeaderView view;
  std::string problem = read_data_header(*f, file, view);
  if (!problem.empty()) return path + ": " + problem;
  // The start is remembered so that only this file's matches are sorted, leaving earlier files in
  // catalogue order.
  const size_t first = matches.size();
  const bool read = for_each_slot(*f, view, [&](const SlotView& s) {
    // Deleted slots are skipped. Each string field of a live slot that holds the text gives its
    // own Match.
    if (s.status & storage::kSlotDeleted) return;
    for (const FieldDef* field : file.fields) {
      if (field->type != storage::FieldType::kString || !wanted.field_holds(*field, s.record)) continue;
      matches.push_back({storage::key_image(*file.keys[0], s.record), s.number, key_text(file, s.record),
                         std::string(field->name),
                         trimmed(storage::unpack_string(s.record + field->offset, field->length))});
    }
  });
  // Key order, then record number; a record's fields stay in declaration order.
  std::stable_sort(matches.begin() + static_cast<long>(first), matches.end(),
                   [](const Match& a, const Match& b) {
                     return a.order != b.order ? a.order < b.order : a.record < b.record;
                   });
  return read ? std::string() : path + ": slots cannot be read";
}

// Padding uses a character count passed apart from the UTF-8 text, because UTF-8 bytes overcount.
// A key with one ü is one character but two bytes, so the count comes from the code page 437 text.
// Text longer than the width gets no padding and pushes the following columns right.
std::string padded(const std::string& utf8, size_t characters, size_t width, bool right = false) {
  const std::string pad(characters < width ? width - characters : 0, ' ');
  return right ? pad + utf8 : utf8 + pad;
}

}  // namespace

int find_text(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  const char* usage = "invtool: find wants TEXT [FILE] [--csv]\n";
  bool csv = false;
  std::vector<std::string> rest;
  for (const std::string& w : words) {
    if (w == "--csv")
      csv = true;
    else
      rest.push_back(w);
  }
  // --csv may stand anywhere. The remaining words must be TEXT and at most one FILE.
  if (rest.empty() || rest.size() > 2) {
    err << usage;
    return 2;
  }
  std::string text;
  char32_t bad = 0;
  // An empty TEXT is refused as well as one with a character that code page 437 lacks.
  if (!utf8_to_cp437(rest[0], text, bad) || text.empty()) {
    err << "invtool: find wants a text that code page 437 can hold\n";
    return 2;
  }
  std::vector<const FileDef*> targets(std::begin(storage::FILES), std::end(storage::FILES));
  if (rest.size() == 2) {
    const FileDef* file = find_file(rest[1]);
    if (!file) {
      err << "invtool: find wants a file (INVENTRY, LOCATION, VENDORS, CATEGORY), not " << rest[1] << "\n";
      return 2;
    }
    targets = {file};
  }

  // A journal a crash left is finished first, so that the search sees every
  // change that had returned.
  if (std::string refusal = replay_journals(targets, err); !refusal.empty()) {
    err << "invtool: " << refusal << "; nothing searched\n";
    return 1;
  }
  const storage::TextSearch wanted(text);
  std::vector<std::pair<const FileDef*, std::vector<Match>>> found;
  for (const FileDef* file : targets) {
    std::vector<Match> matches;
    const std::string problem = search_file(*file, wanted, matches);
    if (!problem.empty()) {
      err << "invtool: " << problem << "\n";
      return 1;
    }
    found.emplace_back(file, std::move(matches));
  }

  // The CSV header is written even when nothing matches. The text form's column header is added
  // only when something did.
  std::string lines = csv ? "FILE,RECORD,KEY,FIELD,TEXT\r\n" : "";
  size_t count = 0;
  for (const auto& [file, matches] : found) {
    for (const Match& m : matches) {
      ++count;
      const std::string key = platform::cp437_to_utf8(m.key);
      const std::string value = platform::cp437_to_utf8(m.text);
      if (csv) {
        lines += std::string(file->name) + "," + std::to_string(m.record) + "," + csv_field(key) + "," +
                 m.field + "," + csv_field(value) + "\r\n";
      } else {
        std::string line = padded(std::string(file->name), file->name.size(), 8) + " " +
                           padded(std::to_string(m.record), std::to_string(m.record).size(), 7, true) + "  " +
                           padded(key, m.key.size(), 20) + " " + padded(m.field, m.field.size(), 16) + " " +
                           value;
        lines += line + "\n";
      }
    }
  }
  if (!csv && count > 0)
    lines = padded("FILE", 4, 8) + " " + padded("RECORD", 6, 7, true) + "  " + padded("KEY", 3, 20) + " " +
            padded("FIELD", 5, 16) + " TEXT\n" + lines;
  out << lines;
  // Status is 1 when nothing was found, so output holding only the CSV header still exits 1.
  return count > 0 ? 0 : 1;
}

}  // namespace tools
