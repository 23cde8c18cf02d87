#include "tools/import.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/services.h"
#include "storage/data_file.h"
#include "storage/engine_state.h"
#include "storage/error_codes.h"
#include "storage/halt.h"
#include "storage/key_image.h"
#include "storage/record.h"
#include "storage/record_ops.h"
#include "tools/data_reader.h"
#include "tools/import_batch.h"
#include "tools/import_csv.h"

namespace tools {
namespace {

struct Problem {
  int line;
  int column;  // 1-based; 0 = the whole row
  std::string field;
  std::string reason;
};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string key_string(const storage::KeyDef& key, const uint8_t* record) {
  std::string image(key.length, '\0');
  storage::build_key_image(key, record, reinterpret_cast<uint8_t*>(image.data()));
  return image;
}

bool skipped(const storage::KeyDef& key, std::string_view image) {
  return storage::key_image_is_skipped(key, {reinterpret_cast<const uint8_t*>(image.data()), image.size()});
}

// Key images as hash keys, looked up by string_view without a copy.
struct ImageHash {
  using is_transparent = void;
  size_t operator()(std::string_view image) const { return std::hash<std::string_view>{}(image); }
};
using ImageSet = std::unordered_set<std::string, ImageHash, std::equal_to<>>;
using ImageMap = std::unordered_map<std::string, uint32_t, ImageHash, std::equal_to<>>;

// The file's key that refuses duplicates, if it has one.
const storage::KeyDef* unique_key(const storage::FileDef& file) {
  for (const storage::KeyDef* k : file.keys)
    if (!(k->flags & storage::kKeyDuplicates)) return k;
  return nullptr;
}

// The value of a field as a message shows it: the text without its padding.
std::string shown(const storage::FieldDef& field, const uint8_t* record) {
  if (field.type == storage::FieldType::kDecimal)
    return storage::unpack_decimal_text(record + field.offset, field.digits, field.decimals);
  std::string s = storage::unpack_string(record + field.offset, field.length);
  s.erase(s.find_last_not_of(' ') + 1);
  return platform::cp437_to_utf8(s);
}

// Maps the header row to fields; an empty vector when it has problems.
std::vector<const storage::FieldDef*> read_header(const std::vector<std::string>& names, int line,
                                                  const storage::FileDef& file,
                                                  std::vector<Problem>& problems) {
  std::vector<const storage::FieldDef*> columns;
  for (size_t c = 0; c < names.size(); ++c) {
    std::string name = upper(names[c]);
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

// The key images of the live records of a lookup file, read without holding
// it (the program may be running); a missing file has none.
ImageSet lookup_images(const storage::KeyDef& key, std::string& failure) {
  ImageSet images;
  const storage::FileDef& def = storage::file_def(key.file);
  platform::Files& files = *platform::services().files;
  std::string path = files.full_path(std::string(def.name) + ".DAT");
  if (!files.exists(path)) return images;
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadOnly, error);
  DataHeaderView view;
  std::string problem = file ? read_data_header(*file, def, view) : "cannot be opened";
  if (problem.empty() && !for_each_slot(*file, view, [&](const SlotView& s) {
        if (s.status & storage::kSlotDeleted) return;
        std::string image = key_string(key, s.record);
        if (!skipped(key, image)) images.insert(std::move(image));
      }))
    problem = "slots cannot be read";
  if (!problem.empty()) failure = path + ": " + problem;
  return images;
}

// A lookup of an inventory field in another file, as the product form does
// it: the value goes into the other file's key field (a single STRING, cut
// to its width), whose image is that text with a..z folded.
struct Lookup {
  const storage::FieldDef* field;
  const storage::KeyDef* key;
  ImageSet images;
  bool found(const uint8_t* record) const {
    char image[256];  // a key is at most 255 bytes long
    const size_t length = key->length;
    const size_t n = std::min<size_t>(length, field->length);
    std::memcpy(image, record + field->offset, n);
    std::memset(image + n, ' ', length - n);
    for (size_t i = 0; i < length; ++i)
      if (image[i] >= 'a' && image[i] <= 'z') image[i] = static_cast<char>(image[i] - 'a' + 'A');
    std::string_view view(image, length);
    return !skipped(*key, view) && images.contains(view);
  }
};

// Opens the target file for writing through the record engine; returns an
// empty string or why it cannot be written. `missing` is set when it does not
// exist yet (it is created only once the rows have passed).
std::string open_target(const storage::FileDef& file, bool& missing) {
  missing = false;
  int code = storage::OPEN(file);
  if (code == storage::kRebuildKeys) {
    // A change was cut off: repair as the program's start-up does.
    storage::BUILD(file);
    code = 0;
  }
  if (code == storage::kFileNotFound) {
    missing = true;
    return {};
  }
  if (code == storage::kOpenedReadOnly || code == storage::kSharingViolation)
    return std::string(file.name) + ".DAT is held by another program; close it first";
  if (code != storage::kNoError)
    return std::string(file.name) + ".DAT cannot be opened: " + std::string(storage::ERROR_TEXT()) + " (" +
           std::to_string(code) + ")";
  return {};
}

// The unique key images of the records on file, with their record numbers.
ImageMap on_file(const storage::FileDef& file, const storage::KeyDef& key) {
  ImageMap found;
  storage::DataFile& data = *storage::engine().file(file.id).data;
  const uint32_t slots = data.header().slot_count;
  const uint32_t length = data.header().slot_length;
  const uint32_t per_block = std::max<uint32_t>(1, (1u << 20) / length);
  std::vector<uint8_t> block(size_t{per_block} * length);
  found.reserve(data.records());
  for (uint32_t n = 1; n <= slots;) {
    const uint32_t count = std::min(per_block, slots - n + 1);
    data.read_slots(n, count, block.data());
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* slot = block.data() + size_t{i} * length;
      if (slot[0] & storage::kSlotDeleted) continue;
      std::string image = key_string(key, slot + storage::kSlotPrefixLength);
      if (!skipped(key, image)) found.emplace(std::move(image), n + i);
    }
    n += count;
  }
  return found;
}

void print_problems(std::vector<Problem>& problems, std::ostream& out) {
  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  for (const Problem& p : problems) {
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

  int run(std::string_view csv, std::ostream& out, std::ostream& err) {
    read_rows(csv);
    if (!header_ok_) return refuse(out, err);
    bool missing = false;
    std::string failure = open_target(file_, missing);
    if (!failure.empty()) {
      err << "invtool: " << failure << "\n";
      return 1;
    }
    check_keys(missing);
    if (file_.id == storage::FileId::kInventory && !options_.allow_unknown) failure = check_lookups();
    if (!failure.empty()) {
      err << "invtool: " << failure << "\n";
      return 1;
    }
    if (!problems_.empty()) return refuse(out, err);

    if (missing && storage::CREATE(file_) != 0) {
      err << "invtool: " << file_.name << ".DAT cannot be created: " << storage::ERROR_TEXT() << "\n";
      return 1;
    }
    failure = apply_import_batch(file_, batch_, options_.bulk_rows ? options_.bulk_rows : kBulkImportRows);
    if (!failure.empty()) {
      err << "invtool: " << failure << "\n";
      return 1;
    }
    size_t replaced =
        batch_.size() - static_cast<size_t>(std::count(batch_.replace.begin(), batch_.replace.end(), 0u));
    out << batch_.size() - replaced << " added, " << replaced << " replaced\n";
    return 0;
  }

 private:
  int refuse(std::ostream& out, std::ostream& err) {
    std::unordered_set<int> lines;
    for (const Problem& p : problems_) lines.insert(p.line);
    print_problems(problems_, out);
    out.flush();
    err << "invtool: " << lines.size() << (lines.size() == 1 ? " row" : " rows")
        << " refused; nothing written\n";
    return 1;
  }

  void read_rows(std::string_view csv) {
    CsvReader reader(csv);
    std::vector<std::string> cells;
    int line = 0;
    std::string error;
    if (!reader.next(cells, line, error)) {
      problems_.push_back({1, 0, "", "no header row"});
      return;
    }
    columns_ = read_header(cells, line, file_, problems_);
    if (!error.empty()) problems_.push_back({line, 0, "", error});
    header_ok_ = problems_.empty();
    if (!header_ok_) return;

    const size_t length = file_.record_length;
    storage::Record blank(file_);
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
      for (size_t c = 0; c < cells.size(); ++c) {
        std::string reason = cell_to_field(cells[c], *columns_[c], record);
        if (!reason.empty())
          problems_.push_back({line, static_cast<int>(c) + 1, std::string(columns_[c]->name), reason});
      }
    }
  }

  int column_of(const storage::FieldDef& field) const {
    auto it = std::find(columns_.begin(), columns_.end(), &field);
    return it == columns_.end() ? 0 : static_cast<int>(it - columns_.begin()) + 1;
  }

  // The unique key against the file and the rows above; --replace turns a
  // row whose key is on file into a change of that record.
  void check_keys(bool missing) {
    const storage::KeyDef* key = unique_key(file_);
    if (!key) return;
    ImageMap existing;
    if (!missing) existing = on_file(file_, *key);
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
      if (it == existing.end()) continue;
      if (options_.replace)
        batch_.replace[row] = it->second;
      else
        problems_.push_back(
            {lines_[row], column, std::string(field.name),
             shown(field, record) + " is already on file (record " + std::to_string(it->second) + ")"});
    }
  }

  std::string check_lookups() {
    std::string failure;
    Lookup lookups[] = {{&storage::INV_CATEGORY, &storage::CAT_CAT_NAME, {}},
                        {&storage::INV_VENDOR, &storage::VEN_NAME, {}},
                        {&storage::INV_LOCATION, &storage::LOC_LOCATE, {}}};
    for (Lookup& l : lookups) {
      l.images = lookup_images(*l.key, failure);
      if (!failure.empty()) return failure;
    }
    for (size_t row = 0; row < batch_.size(); ++row) {
      if (unreadable_[row]) continue;
      const uint8_t* record = batch_.records.data() + row * file_.record_length;
      for (const Lookup& l : lookups) {
        if (l.found(record)) continue;
        std::string value = shown(*l.field, record);
        problems_.push_back({lines_[row], column_of(*l.field), std::string(l.field->name),
                             (value.empty() ? std::string("blank") : value) + " is not on file in " +
                                 std::string(storage::file_def(l.key->file).name) + ".DAT"});
      }
    }
    return {};
  }

  const storage::FileDef& file_;
  ImportOptions options_;
  std::vector<const storage::FieldDef*> columns_;
  bool header_ok_ = false;
  std::vector<int> lines_;
  std::vector<bool> unreadable_;  // rows whose cells could not all be read: no key or lookup checks
  ImportBatch batch_;
  std::vector<Problem> problems_;
};

void quiet_halt(const storage::ProgramHalt&) {}

}  // namespace

int import_csv(const storage::FileDef& file, std::string_view csv, const ImportOptions& options,
               std::ostream& out, std::ostream& err) {
  storage::HaltHandler previous = storage::set_halt_handler(quiet_halt);
  int status = 0;
  try {
    status = Importer(file, options).run(csv, out, err);
    storage::close_all();
  } catch (const storage::ProgramHalt& h) {
    err << "invtool: stopped: " << h.text << " (code " << h.code << ")\n";
    try {
      storage::close_all();
    } catch (const storage::ProgramHalt&) {
    }
    status = 255;
  }
  storage::set_halt_handler(previous);
  return status;
}

}  // namespace tools
