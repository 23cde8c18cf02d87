#include "tools/check.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/services.h"
#include "storage/data_check.h"
#include "storage/data_file.h"
#include "storage/engine_state.h"
#include "storage/key_check.h"
#include "storage/key_file.h"
#include "storage/key_image.h"
#include "tools/data_reader.h"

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
    report.problem(
        error == platform::kFileNotFound ? "missing (the data file is there)" : "cannot be opened, error ",
        error == platform::kFileNotFound ? "" : std::to_string(error));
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

// Key files lying about without their data file.
void note_stray_keys(platform::Files& files, const FileDef& def, const std::string& path, std::ostream& out) {
  for (const KeyDef* key : def.keys) {
    std::string key_path = storage::key_file_name(path, key->number);
    if (files.exists(key_path))
      out << base_name(key_path) << ": present without its data file (not checked)\n";
  }
}

// A journal or a rebuild's work file left beside the data file.
void note_left_behind(platform::Files& files, const std::string& path, std::ostream& out) {
  if (files.exists(storage::marker_path(path)))
    out << base_name(storage::marker_path(path))
        << ": journal present: the last run that changed the file did not end cleanly, or runs now;"
           " the next start replays it (or rebuilds the keys when it asks for that or cannot be trusted)\n";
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

void check_file(platform::Files& files, const FileDef& def, std::ostream& out, bool& ok, bool with_keys) {
  std::string path = files.full_path(std::string(def.name) + ".DAT");
  std::string name = base_name(path);
  if (!files.exists(path)) {
    note_stray_keys(files, def, path, out);
    out << name << ": not present\n";
    return;
  }
  Report report(out, name);
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadOnly, error);
  if (!file) {
    report.problem("cannot be opened, error ", error);
    report.finish("unreadable");
    ok = false;
    return;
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
  if (with_keys)
    for (size_t k = 0; k < def.keys.size(); ++k)
      check_key(files, path, *def.keys[k], data.slots_checked ? &expected[k] : nullptr, out, ok);
  if (data.slots_checked) note_left_behind(files, path, out);
}

}  // namespace

bool check_files(std::ostream& out, bool with_keys) {
  platform::Files& files = *platform::services().files;
  bool ok = true;
  for (const FileDef* def : storage::FILES) check_file(files, *def, out, ok, with_keys);
  out << (ok ? "all files consistent" : "problems found") << "\n";
  return ok;
}

}  // namespace tools
