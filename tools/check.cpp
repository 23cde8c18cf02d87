#include "tools/check.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/services.h"
#include "storage/data_check.h"
#include "storage/engine_state.h"
#include "storage/field_storage.h"
#include "storage/file_name.h"
#include "storage/history.h"
#include "storage/history_check.h"
#include "storage/key_check.h"
#include "storage/key_file.h"
#include "storage/key_image.h"
#include "storage/os_error_words.h"
#include "storage/product_lookups.h"
#include "tools/data_reader.h"
#include "tools/listed.h"

namespace tools {
namespace {

using storage::FileDef;
using storage::KeyDef;

constexpr size_t kProblemLimit = 20;  // per file, so that a wrecked file gives a readable report

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Report {
 public:
  Report(std::ostream& out, std::string name) : out_(out), name_(std::move(name)) {}
  template <typename... Args>
  void problem(const Args&... args) {
    ++count_;
    if (count_ > kProblemLimit) return;
    std::ostringstream s;
    (s << ... << args);
    out_ << "  " << name_ << ": " << s.str() << "\n";
  }
  // Problems found but not listed by the checker that found them.
  void unlisted(size_t n) { count_ += n; }
  size_t count() const { return count_; }
  void finish(const std::string& summary) {
    if (count_ > kProblemLimit) out_ << "  " << name_ << ": ... " << count_ - kProblemLimit << " more\n";
    out_ << name_ << ": " << summary << (count_ ? ": " + std::to_string(count_) + " problem(s)" : ": ok")
         << "\n";
  }

 private:
  std::ostream& out_;
  std::string name_;
  size_t count_ = 0;
};

// Expected entries come in record order; walks the key's entries in record
// order beside them and reports records missing from the key, entries for
// records that are not there, and wrong images.
void compare_entries(const KeyEntries& want, const KeyEntries& actual, Report& report) {
  std::vector<uint32_t> order(actual.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return actual.records[a] != actual.records[b] ? actual.records[a] < actual.records[b] : a < b;
  });
  size_t i = 0, j = 0;
  while (i < want.size() || j < order.size()) {
    uint32_t have = j < order.size() ? actual.records[order[j]] : 0;
    if (j == order.size() || (i < want.size() && want.records[i] < have)) {
      report.problem("record ", want.records[i], " has no entry");
      ++i;
    } else if (i == want.size() || have < want.records[i]) {
      report.problem("entry for record ", have, " which is deleted, empty in this key or not in the file");
      ++j;
    } else {
      if (std::memcmp(want.image(i), actual.image(order[j]), want.length) != 0)
        report.problem("entry for record ", have, " has a wrong image");
      ++i;
      ++j;
    }
  }
}

// One key file: its own invariants, then (when the data file could be read)
// the entries against the records. `expected` is null when it could not.
void check_key(platform::Files& files, const std::string& data_path, const KeyDef& key,
               const KeyEntries* expected, std::ostream& out, bool& ok) {
  std::string path = storage::key_file_name(data_path, key.number);
  Report report(out, base_name(path));
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadOnly, error);
  if (!file) {
    if (error == platform::kFileNotFound)
      report.problem("missing (the data file is there)");
    else
      report.problem("cannot be opened: ", storage::os_error_words(error));
    report.finish(std::string(key.name));
    ok = false;
    return;
  }
  for (const std::string& p : storage::check_key_file(*file, key, kProblemLimit)) report.problem(p);
  KeyEntries actual;
  actual.length = key.length;
  if (!read_key_entries(*file, key, actual))
    report.problem("leaves cannot be walked to the end");
  else if (expected)
    compare_entries(*expected, actual, report);
  report.finish(std::string(key.name) + ", " + std::to_string(actual.size()) + " entries");
  if (report.count()) ok = false;
}

// The key files of a data file that are there.
std::vector<std::string> present_keys(platform::Files& files, const FileDef& def, const std::string& path) {
  std::vector<std::string> present;
  for (const KeyDef* key : def.keys) {
    std::string key_path = storage::key_file_name(path, key->number);
    if (files.exists(key_path)) present.push_back(key_path);
  }
  return present;
}

// A journal or a rebuild's work file beside the data file. A journal left
// by a crash was replayed before the check (tools/journal_replay.h); one
// found now belongs to a program that holds the file and changes it.
void note_left_behind(platform::Files& files, const std::string& path, std::ostream& out) {
  if (files.exists(storage::marker_path(path)))
    out << base_name(storage::marker_path(path))
        << ": journal present: a program holding the file is changing it now (a journal left by a run that"
           " was cut off is replayed by the next program that holds the file)\n";
  std::string work = storage::key_work_file_name(storage::key_file_name(path, 1));
  if (files.exists(work)) out << base_name(work) << ": a rebuild's work file is left behind\n";
}

// Reports the data file's check; fills `expected` with the entries each key
// should hold, made from the live records.
storage::DataCheck check_data(platform::File& file, const FileDef& def, Report& report,
                              std::vector<KeyEntries>& expected) {
  expected.assign(def.keys.size(), KeyEntries{});
  for (size_t k = 0; k < def.keys.size(); ++k) expected[k].length = def.keys[k]->length;
  std::vector<uint8_t> image(storage::kMaxRecordLength);
  auto each_live = [&](uint32_t number, const uint8_t* record) {
    for (size_t k = 0; k < def.keys.size(); ++k) {
      const KeyDef& key = *def.keys[k];
      storage::build_key_image(key, record, image.data());
      if (!storage::key_image_is_skipped(key, {image.data(), key.length}))
        expected[k].add(image.data(), number);
    }
  };
  storage::DataCheck result = storage::check_data_file(file, def, kProblemLimit, each_live);
  for (const storage::DataProblem& p : result.problems) report.problem(p.text);
  report.unlisted(result.problem_count - result.problems.size());
  return result;
}

// Checks one data file and, with `keys`, its key files; true when its
// slots could be read.
bool check_file(platform::Files& files, const FileDef& def, std::ostream& out, bool& ok, bool keys) {
  std::string path = files.full_path(storage::data_file_name(def));
  std::string name = base_name(path);
  if (!files.exists(path)) {
    std::vector<std::string> strays = keys ? present_keys(files, def, path) : std::vector<std::string>{};
    if (strays.empty()) {
      out << name << ": not present\n";
      return false;
    }
    for (const std::string& stray : strays) out << base_name(stray) << ": present without its data file\n";
    Report report(out, name);
    report.problem(
        "missing while its key files are there (deleted?): the program would create it empty at its next "
        "start; restore it from a backup");
    report.finish("missing");
    ok = false;
    return false;
  }
  Report report(out, name);
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadOnly, error);
  if (!file) {
    report.problem("cannot be opened: ", storage::os_error_words(error));
    report.finish("unreadable");
    ok = false;
    return false;
  }
  std::vector<KeyEntries> expected;
  const storage::DataCheck data = check_data(*file, def, report, expected);
  if (data.slots_checked) {
    std::ostringstream summary;
    summary << data.slot_count << " slots, " << data.live << " live, " << data.deleted << " deleted";
    report.finish(summary.str());
  } else {
    report.finish("not checked further");
  }
  if (report.count()) ok = false;
  if (keys)
    for (size_t k = 0; k < def.keys.size(); ++k)
      check_key(files, path, *def.keys[k], data.slots_checked ? &expected[k] : nullptr, out, ok);
  if (data.slots_checked) note_left_behind(files, path, out);
  return data.slots_checked;
}

// One value of a product field that is not on file, with the products
// that name it.
struct Unknown {
  std::string shown;  // the first product's spelling, UTF-8
  std::vector<std::string> products;
};

// Warns of products whose category, vendor or location is not on file;
// returns the number of warnings (one per value).
size_t warn_of_unknowns(std::ostream& out) {
  const std::string inventory = storage::data_file_name(storage::INVENTRY);
  size_t warnings = 0;
  for (const storage::ProductLookup& lookup : storage::PRODUCT_LOOKUPS) {
    ImageMap on_file;
    if (!read_key_images(*lookup.key, on_file).empty()) continue;  // damage reported above
    std::vector<Unknown> unknown;
    std::unordered_map<std::string, size_t> index;
    std::string image(lookup.key->length, '\0');
    const std::string problem = for_each_record(storage::INVENTRY, [&](uint32_t, const uint8_t* product) {
      auto* bytes = reinterpret_cast<uint8_t*>(image.data());
      if (storage::lookup_image(lookup, product, bytes) && on_file.contains(image)) return;
      auto [at, fresh] = index.try_emplace(image, unknown.size());
      if (fresh) {
        std::string value = storage::unpack_string(product + lookup.field->offset, lookup.field->length);
        value.erase(value.find_last_not_of(' ') + 1);
        unknown.push_back({value.empty() ? "(blank)" : platform::cp437_to_utf8(value), {}});
      }
      const storage::FieldDef& number = storage::INV_PRODUCT_NO;
      unknown[at->second].products.push_back(
          storage::unpack_decimal_text(product + number.offset, number.digits, number.decimals));
    });
    if (!problem.empty()) return warnings;
    for (const Unknown& u : unknown)
      out << inventory << ": warning: " << lookup.field->name << " " << u.shown << " is not on file in "
          << storage::data_file_name(storage::file_def(lookup.key->file)) << ": "
          << listed(u.products, "product", "products", "products") << "\n";
    warnings += unknown.size();
  }
  return warnings;
}

// The history file of `def`, when there is one: its problems (ok cleared)
// and warnings; a line only when there is something to say. Returns the
// number of warnings.
size_t check_history_of(const FileDef& def, std::ostream& out, bool& ok) {
  const storage::HistoryCheck c = storage::check_history(
      def,
      [&](const std::function<void(uint32_t, const uint8_t*)>& each) { return for_each_record(def, each); });
  if (!c.problems.empty()) {
    for (const std::string& p : c.problems) out << "  " << p << "\n";
    out << base_name(storage::history_path(storage::data_file_name(def))) << ": " << c.entries
        << " entries: " << c.problems.size() << " problem(s)\n";
    ok = false;
  }
  for (const std::string& w : c.warnings) out << w << "\n";
  if (c.unlisted_warnings) out << "... " << c.unlisted_warnings << " more history warnings\n";
  return c.warnings.size() + c.unlisted_warnings;
}

// A directory whose data files have no key file at all: a backup.
bool looks_like_a_backup(platform::Files& files) {
  bool any_data = false;
  for (const FileDef* def : storage::FILES) {
    std::string path = files.full_path(storage::data_file_name(*def));
    if (!present_keys(files, *def, path).empty()) return false;
    any_data = any_data || files.exists(path);
  }
  return any_data;
}

}  // namespace

bool check_files(std::ostream& out, const CheckOptions& options) {
  platform::Files& files = *platform::services().files;
  bool keys = options.keys;
  if (keys && looks_like_a_backup(files)) {
    out << "no key files: checked as a backup (data files only)\n";
    keys = false;
  }
  bool ok = true;
  bool inventory_read = false;
  for (const FileDef* def : storage::FILES) {
    bool read = check_file(files, *def, out, ok, keys);
    if (def == &storage::INVENTRY) inventory_read = read;
  }
  size_t warnings = ok && inventory_read ? warn_of_unknowns(out) : 0;
  for (const FileDef* def : storage::FILES) warnings += check_history_of(*def, out, ok);
  if (options.strict && warnings) ok = false;
  out << (ok ? "all files consistent" : "problems found");
  if (warnings) out << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
  out << "\n";
  return ok;
}

}  // namespace tools
