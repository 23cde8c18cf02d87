/*
 * Loads CSV text into one storage file as a batch of packed records. The header row maps columns
 * to fields, and each data row is packed into the batch; every refusal is gathered as a Problem
 * instead of stopping. After the file is opened, the unique key is checked against the file and
 * the rows above it; the inventory's reorder levels and, unless allowed, its product lookups are
 * checked too. Any problem prints the sorted list and writes nothing. Otherwise the run reports
 * what it will do, asks consent before replacing, creates a missing file, applies the batch, then
 * writes reorder levels. Everything runs inside the record engine.
 */
#include "tools/import.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437.h"
#include "platform/services.h"
#include "storage/error_codes.h"
#include "storage/field_storage.h"
#include "storage/file_name.h"
#include "storage/key_image.h"
#include "storage/product_lookups.h"
#include "storage/record.h"
#include "storage/record_ops.h"
#include "storage/reorder_levels.h"
#include "tools/data_reader.h"
#include "tools/import_batch.h"
#include "tools/import_csv.h"
#include "tools/journal_replay.h"
#include "tools/listed.h"
#include "tools/writable_file.h"

namespace tools {
namespace {

// One reason a row or header is refused. A lookup problem collects in `lines` every row holding
// the same unknown value, its first row included, and prints as a single line.
struct Problem {
  int line;
  int column;  // 1-based; 0 = the whole row
  std::string field;
  std::string reason;
  std::vector<int> lines = {};  // more than one: the same problem on each of these lines
};

// Only ASCII a-z are raised; other bytes pass through unchanged, so header names match fields
// case-insensitively only in ASCII.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Rows whose key image the key skips take no part in the duplicate or on-file checks.
bool skipped(const storage::KeyDef& key, std::string_view image) {
  return storage::key_image_is_skipped(key, {reinterpret_cast<const uint8_t*>(image.data()), image.size()});
}

// The file's key that refuses duplicates, if it has one.
const storage::KeyDef* unique_key(const storage::FileDef& file) {
  // The first key without kKeyDuplicates wins; any later unique key is not checked by the import.
  for (const storage::KeyDef* k : file.keys)
    if (!(k->flags & storage::kKeyDuplicates)) return k;
  return nullptr;
}

// The value of a field as a message shows it: the text without its padding.
std::string shown(const storage::FieldDef& field, const uint8_t* record) {
  // Decimals come back as text; strings lose trailing blanks and are converted from CP437 to
  // UTF-8. An all-blank string gives "", since find_last_not_of returns npos and npos + 1 is 0.
  if (field.type == storage::FieldType::kDecimal)
    return storage::unpack_decimal_text(record + field.offset, field.digits, field.decimals);
  std::string s = storage::unpack_string(record + field.offset, field.length);
  s.erase(s.find_last_not_of(' ') + 1);
  return platform::cp437_to_utf8(s);
}

// Maps the header row to fields; an empty vector when it has problems. The
// products' reorder-level column, which is no field of the record, maps to
// null and its index goes to `level_column`.
std::vector<const storage::FieldDef*> read_header(const std::vector<std::string>& names, int line,
                                                  const storage::FileDef& file,
                                                  std::vector<Problem>& problems, int& level_column) {
  // Every column gets a slot, null when unknown, so indices stay in line with the cells. The
  // result is emptied on any problem, which the caller treats as a failed header.
  std::vector<const storage::FieldDef*> columns;
  for (size_t c = 0; c < names.size(); ++c) {
    std::string name = upper(names[c]);
    if (file.id == storage::FileId::kInventory && name == kReorderLevelColumn) {
      if (level_column >= 0) problems.push_back({line, static_cast<int>(c) + 1, names[c], "column repeated"});
      level_column = static_cast<int>(c);
      columns.push_back(nullptr);
      continue;
    }
    auto it = std::find_if(file.fields.begin(), file.fields.end(),
                           [&](const storage::FieldDef* f) { return f->name == name; });
    int column = static_cast<int>(c) + 1;
    if (it == file.fields.end()) {
      problems.push_back({line, column, names[c], "no such field in " + std::string(file.name)});
    } else if (std::find(columns.begin(), columns.end(), *it) != columns.end()) {
      problems.push_back({line, column, names[c], "column repeated"});
    }
    columns.push_back(it == file.fields.end() ? nullptr : *it);
  }
  if (!problems.empty()) columns.clear();
  return columns;
}

void print_problems(std::vector<Problem>& problems, std::ostream& out) {
  // Problems are sorted by line, then column; stable_sort keeps equal ones in the order found. A
  // multi-line problem sorts by its first line and prints without a "line" prefix.
  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  for (const Problem& p : problems) {
    if (p.lines.size() > 1) {
      std::vector<std::string> lines;
      for (int l : p.lines) lines.push_back(std::to_string(l));
      out << "column " << p.column << " (" << p.field << "): " << p.reason << ": "
          << listed(lines, "line", "lines", "rows") << "\n";
      continue;
    }
    out << "line " << p.line;
    if (p.column)
      out << ", column " << p.column << " (" << p.field << ")";
    else if (!p.field.empty())
      out << " (" << p.field << ")";
    out << ": " << p.reason << "\n";
  }
}

class Importer {
 public:
  Importer(const storage::FileDef& file, const ImportOptions& options) : file_(file), options_(options) {}

  // Order: a bad header is refused before the file is even opened. open_for_change reports whether
  // the file is missing. Key, level and lookup reads return I/O failures (exit 1), kept apart from
  // row problems, which are refused only once every check has added its own.
  int run(std::string_view csv, std::ostream& out, std::ostream& err) {
    read_rows(csv);
    if (!header_ok_) return refuse(out, err);
    bool missing = false;
    std::string failure = open_for_change(file_, missing);
    if (!failure.empty()) {
      err << "invtool: " << failure << "\n";
      return 1;
    }
    failure = check_keys(missing);
    if (failure.empty()) failure = read_levels();
    if (failure.empty() && file_.id == storage::FileId::kInventory && !options_.allow_unknown)
      failure = check_lookups(out);
    if (!failure.empty()) {
      err << "invtool: " << failure << "\n";
      return 1;
    }
    if (!problems_.empty()) return refuse(out, err);

    // A replace slot holds the on-file record number, 0 for an add. For example, 5 rows of which 2
    // hold record numbers give "3 to add, 2 to replace".
    const size_t replaced =
        batch_.size() - static_cast<size_t>(std::count(batch_.replace.begin(), batch_.replace.end(), 0u));
    // The account is flushed before the consent question goes out on err, so it shows first.
    if (options_.check_only || replaced) {
      out << storage::data_file_name(file_) << ": " << batch_.size() - replaced << " to add"
          << (added_names_.empty() ? "" : " (" + first_few(added_names_) + ")") << ", " << replaced
          << " to replace" << (replaced_names_.empty() ? "" : " (" + first_few(replaced_names_) + ")")
          << "\n";
      out.flush();
    }
    if (options_.check_only) {
      out << "checked; nothing written\n";
      return 0;
    }
    if (replaced &&
        !may_go_on(options_.consent,
                   "Replace " + std::to_string(replaced) + (replaced == 1 ? " record" : " records") + " of " +
                       storage::data_file_name(file_) + "?",
                   "import --replace: nothing written", err))
      return 1;

    // The file is only created after consent, so a refusal leaves no new file behind.
    if (missing && storage::CREATE(file_) != 0) {
      err << "invtool: " << storage::data_file_name(file_) << " cannot be created: " << storage::ERROR_TEXT()
          << "\n";
      return 1;
    }
    // bulk_rows 0 means the default kBulkImportRows.
    failure = apply_import_batch(file_, batch_, options_.bulk_rows ? options_.bulk_rows : kBulkImportRows);
    if (!failure.empty()) {
      err << "invtool: " << failure << "\n";
      return 1;
    }
    out << batch_.size() - replaced << " added, " << replaced << " replaced\n";
    // Levels are written only after the records, which is why a failure here says the records are
    // already in.
    if (level_column_ >= 0) {
      failure = storage::write_reorder_levels(*platform::services().files, on_file_levels_);
      if (!failure.empty()) {
        err << "invtool: the records are imported, their reorder levels are not: " << failure << "\n";
        return 1;
      }
      out << levels_.size() << (levels_.size() == 1 ? " reorder level" : " reorder levels") << " set\n";
    }
    return 0;
  }

 private:
  int refuse(std::ostream& out, std::ostream& err) {
    std::unordered_set<int> lines;
    for (const Problem& p : problems_) {
      lines.insert(p.line);
      lines.insert(p.lines.begin(), p.lines.end());
    }
    print_problems(problems_, out);
    out.flush();
    err << "invtool: " << lines.size() << (lines.size() == 1 ? " row" : " rows")
        << " refused; nothing written\n";
    return 1;
  }

  // Every data row appends a blank record, a line number and a replace slot of 0, even an
  // unreadable one, so row i is at i * record_length and its line is lines_[i].
  void read_rows(std::string_view csv) {
    CsvReader reader(csv);
    std::vector<std::string> cells;
    int line = 0;
    std::string error;
    if (!reader.next(cells, line, error)) {
      problems_.push_back({1, 0, "", "no header row"});
      return;
    }
    columns_ = read_header(cells, line, file_, problems_, level_column_);
    if (!error.empty()) problems_.push_back({line, 0, "", error});
    header_ok_ = problems_.empty();
    if (!header_ok_) return;

    const size_t length = file_.record_length;
    storage::Record blank(file_);
    // The newline count plus one bounds the row count; quoted newlines only make it an
    // overestimate.
    const size_t rows = static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')) + 1;
    batch_.records.reserve(rows * length);
    batch_.replace.reserve(rows);
    lines_.reserve(rows);
    unreadable_.reserve(rows);
    while (reader.next(cells, line, error)) {
      const size_t row = lines_.size();
      lines_.push_back(line);
      batch_.replace.push_back(0);
      batch_.records.insert(batch_.records.end(), blank.bytes().begin(), blank.bytes().end());
      unreadable_.push_back(!error.empty() || cells.size() != columns_.size());
      // The record pointer is taken after the insert, since the insert may move the buffer.
      uint8_t* record = batch_.records.data() + row * length;
      if (!error.empty()) {
        problems_.push_back({line, 0, "", error});
        return;  // the rest of the text is inside the open quote
      }
      if (cells.size() != columns_.size()) {
        problems_.push_back(
            {line, 0, "",
             std::to_string(cells.size()) + " fields, the header has " + std::to_string(columns_.size())});
        continue;
      }
      // The level column maps to null and is read separately, after the row's fields are packed.
      for (size_t c = 0; c < cells.size(); ++c) {
        if (static_cast<int>(c) == level_column_) continue;
        std::string reason = cell_to_field(cells[c], *columns_[c], record);
        if (!reason.empty())
          problems_.push_back({line, static_cast<int>(c) + 1, std::string(columns_[c]->name), reason});
      }
      if (level_column_ >= 0) read_level(cells[static_cast<size_t>(level_column_)], line, record);
    }
  }

  // A row's reorder level: blank leaves the product's level as it is, 0
  // removes it. A level needs the row's product number.
  void read_level(const std::string& cell, int line, const uint8_t* record) {
    // from_chars takes no sign or spaces, so the whole cell must be digits and within valid_level.
    // The product is read from the row's packed record, so it reflects the row's product column.
    if (cell.empty()) return;
    const int column = level_column_ + 1;
    int64_t level = -1;
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), level);
    if (ec != std::errc() || end != cell.data() + cell.size() || !storage::valid_level(level)) {
      problems_.push_back({line, column, std::string(kReorderLevelColumn),
                           "a reorder level is a whole number from 0 to " +
                               std::to_string(storage::kMaxReorderLevel) + " (0 removes it)"});
      return;
    }
    static_assert(storage::INV_PRODUCT_NO.decimals == 0);
    const int64_t product = storage::unpack_decimal_scaled(record + storage::INV_PRODUCT_NO.offset,
                                                           storage::INV_PRODUCT_NO.digits, 0);
    if (!storage::valid_product(product)) {
      problems_.push_back(
          {line, column, std::string(kReorderLevelColumn), "a reorder level needs a product number"});
      return;
    }
    levels_.emplace_back(static_cast<int32_t>(product), static_cast<int32_t>(level));
  }

  // The rows' reorder levels over those on file; REORDER.LVL is read (and a
  // damaged one refused) before any record is written.
  std::string read_levels() {
    // Rows' levels are applied over those on file in row order, so a later row for the same
    // product wins. The read's problem is returned after the merge, and the caller stops on it.
    if (level_column_ < 0) return {};
    std::string problem = storage::read_reorder_levels(*platform::services().files, on_file_levels_);
    for (const auto& [product, level] : levels_) on_file_levels_.set(product, level);
    return problem;
  }

  // Gives the 1-based column, or 0 when the field has no column. print_problems then shows just
  // the field name.
  int column_of(const storage::FieldDef& field) const {
    auto it = std::find(columns_.begin(), columns_.end(), &field);
    return it == columns_.end() ? 0 : static_cast<int>(it - columns_.begin()) + 1;
  }

  // The unique key against the file and the rows above; --replace turns a
  // row whose key is on file into a change of that record. Empty, or why
  // the file cannot be read.
  std::string check_keys(bool missing) {
    // Images sit back to back in one buffer sized once, so the string_views used as keys in `seen`
    // stay valid. A repeat names the line that first held the image. The names lists stop growing
    // once past kListedItems entries.
    const storage::KeyDef* key = unique_key(file_);
    if (!key) return {};
    ImageMap existing;
    if (!missing)
      if (std::string problem = read_key_images(*key, existing); !problem.empty()) return problem;
    // The rows' images back to back; the index of those seen points into it.
    const size_t length = key->length;
    std::vector<char> images(batch_.size() * length);
    std::unordered_map<std::string_view, size_t> seen;
    seen.reserve(batch_.size());
    const storage::FieldDef& field = *key->components[0];
    const int column = column_of(field);
    for (size_t row = 0; row < batch_.size(); ++row) {
      if (unreadable_[row]) continue;
      const uint8_t* record = batch_.records.data() + row * file_.record_length;
      char* at_image = images.data() + row * length;
      storage::build_key_image(*key, record, reinterpret_cast<uint8_t*>(at_image));
      std::string_view image(at_image, length);
      if (skipped(*key, image)) continue;
      auto [at, fresh] = seen.emplace(image, row);
      if (!fresh) {
        problems_.push_back({lines_[row], column, std::string(field.name),
                             shown(field, record) + " repeats line " + std::to_string(lines_[at->second])});
        continue;
      }
      auto it = existing.find(image);
      if (it == existing.end()) {
        if (added_names_.size() <= kListedItems) added_names_.push_back(shown(field, record));
        continue;
      }
      if (options_.replace) {
        batch_.replace[row] = it->second;
        if (replaced_names_.size() <= kListedItems) replaced_names_.push_back(shown(field, record));
      } else {
        problems_.push_back(
            {lines_[row], column, std::string(field.name),
             shown(field, record) + " is already on file (record " + std::to_string(it->second) + ")"});
      }
    }
    return {};
  }

  // Category, vendor and location as the product form looks them up; one
  // problem per value not on file, naming every row that holds it. Empty,
  // or why a looked-up file cannot be read.
  std::string check_lookups(std::ostream& notes) {
    // Journals of the looked-up files are replayed first, so the key images read show their
    // finished state. A row is unknown when lookup_image fails or its image is not on file. There
    // is one problem per distinct image, with each row's line appended, the first included.
    std::vector<const storage::FileDef*> looked_up;
    for (const storage::ProductLookup& l : storage::PRODUCT_LOOKUPS)
      looked_up.push_back(&storage::file_def(l.key->file));
    if (std::string refusal = replay_journals(looked_up, notes); !refusal.empty()) return refusal;
    for (const storage::ProductLookup& l : storage::PRODUCT_LOOKUPS) {
      ImageMap on_file;
      if (std::string problem = read_key_images(*l.key, on_file); !problem.empty()) return problem;
      const std::string where = storage::data_file_name(storage::file_def(l.key->file));
      std::unordered_map<std::string, size_t> unknown;  // image -> its problem
      std::string image(l.key->length, '\0');
      for (size_t row = 0; row < batch_.size(); ++row) {
        if (unreadable_[row]) continue;
        const uint8_t* record = batch_.records.data() + row * file_.record_length;
        if (storage::lookup_image(l, record, reinterpret_cast<uint8_t*>(image.data())) &&
            on_file.contains(image))
          continue;
        // An index is stored rather than a pointer, because push_back may move problems_.
        auto [at, fresh] = unknown.try_emplace(image, problems_.size());
        if (fresh) {
          std::string value = shown(*l.field, record);
          problems_.push_back(
              {lines_[row], column_of(*l.field), std::string(l.field->name),
               (value.empty() ? std::string("blank") : value) + " is not on file in " + where});
        }
        problems_[at->second].lines.push_back(lines_[row]);
      }
    }
    return {};
  }

  const storage::FileDef& file_;
  ImportOptions options_;
  std::vector<const storage::FieldDef*> columns_;
  bool header_ok_ = false;
  std::vector<int> lines_;
  // Unreadable rows keep their blank record and are skipped by key and lookup checks.
  std::vector<bool> unreadable_;  // rows whose cells could not all be read: no key or lookup checks
  ImportBatch batch_;
  std::vector<Problem> problems_;
  std::vector<std::string> added_names_, replaced_names_;  // the first few, for the account
  int level_column_ = -1;                                  // the REORDER_LEVEL column, -1 none
  std::vector<std::pair<int32_t, int32_t>> levels_;        // product, level: the rows'
  // Holds the on-file levels with the rows' levels merged in; read_levels fills it before any
  // record is written.
  storage::ReorderLevels on_file_levels_;                  // as they will be written
};

}  // namespace

int import_csv(const storage::FileDef& file, std::string_view csv, const ImportOptions& options,
               std::ostream& out, std::ostream& err) {
  // A fresh Importer per call; its status is what the engine wrapper returns.
  return with_record_engine(err, [&] { return Importer(file, options).run(csv, out, err); });
}

}  // namespace tools
