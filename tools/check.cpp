#include "tools/check.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/memory_files.h"
#include "platform/services.h"
#include "storage/data_file.h"
#include "storage/engine_state.h"
#include "storage/key_check.h"
#include "storage/key_file.h"
#include "storage/key_image.h"
#include "storage/key_node.h"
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

// The header and tables a freshly created file of `def` carries.
std::vector<uint8_t> reference_header(const FileDef& def) {
  platform::MemoryFiles files;
  platform::FixedClock clock;
  platform::Services s = platform::services();
  s.files = &files;
  s.clock = &clock;
  platform::ServicesScope scope(s);
  std::string path = files.full_path(std::string(def.name) + ".DAT");
  storage::create_data_file(def, path);
  return files.bytes(path);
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
  if (!read_key_entries(*file, key, actual)) {
    report.problem("leaves cannot be walked to the end");
  } else if (expected) {
    // Expected entries come in record order; walk the key's entries in
    // record order beside them and report records missing from the key,
    // entries for records that are not there, and wrong images.
    std::vector<uint32_t> order(actual.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return actual.records[a] != actual.records[b] ? actual.records[a] < actual.records[b] : a < b;
    });
    const KeyEntries& want = *expected;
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
        if (std::memcmp(want.image(i), actual.image(order[j]), key.length) != 0)
          report.problem("entry for record ", have, " has a wrong image");
        ++i;
        ++j;
      }
    }
  }
  report.finish(std::string(key.name) + ", " + std::to_string(actual.size()) + " entries");
  if (report.count()) ok = false;
}

void check_file(platform::Files& files, const FileDef& def, std::ostream& out, bool& ok, bool with_keys) {
  std::string path = files.full_path(std::string(def.name) + ".DAT");
  std::string name = base_name(path);
  if (!files.exists(path)) {
    for (const KeyDef* key : def.keys) {
      std::string key_path = storage::key_file_name(path, key->number);
      if (files.exists(key_path))
        out << base_name(key_path) << ": present without its data file (not checked)\n";
    }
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
  DataHeaderView v;
  std::string fatal = read_data_header(*file, def, v);
  if (!fatal.empty()) {
    report.problem(fatal);
    report.finish("not checked further");
    ok = false;
    if (with_keys)
      for (const KeyDef* key : def.keys) check_key(files, path, *key, nullptr, out, ok);
    return;
  }

  // Header against the declaration: everything but the counts, pointers and
  // stamp must be as a fresh file carries it.
  std::vector<uint8_t> ref = reference_header(def);
  struct Span {
    size_t at, size;
    const char* what;
  };
  static constexpr Span kFixed[] = {
      {2, 2, "attribute word"},      {4, 1, "number of keys"},    {13, 2, "number of fields"},
      {15, 2, "number of pictures"}, {17, 2, "number of arrays"}, {37, 12, "record name"},
      {49, 12, "memo file name"},    {61, 3, "file prefix"},      {64, 3, "record prefix"},
      {67, 4, "memo settings"},      {71, 4, "reserved field"},   {83, 2, "check word"}};
  for (const Span& s : kFixed)
    if (std::memcmp(v.raw.data() + s.at, ref.data() + s.at, s.size) != 0)
      report.problem("header: ", s.what, " differs from the declaration");
  for (size_t i = storage::kHeaderLength; i < ref.size() && i < v.raw.size(); ++i) {
    if (v.raw[i] != ref[i]) {
      report.problem("field or key table differs from the declaration at byte ", i);
      break;
    }
  }
  uint64_t expected_size = v.data_offset + uint64_t{v.slot_count} * v.slot_length;
  if (v.file_size != expected_size)
    report.problem("length ", v.file_size, " bytes, the header's ", v.slot_count, " slots make ",
                   expected_size);

  // Slots: status bytes, deleted set, highest and lowest, and the key
  // entries each key should hold.
  std::vector<KeyEntries> expected(def.keys.size());
  for (size_t k = 0; k < def.keys.size(); ++k) expected[k].length = def.keys[k]->length;
  std::vector<uint8_t> image(storage::kMaxRecordLength);
  // Sized by the slots the file holds, not by the header's count.
  const uint32_t held = slots_in_file(v);
  std::vector<bool> deleted(size_t{held} + 1, false);
  std::vector<uint32_t> links(size_t{held} + 1, 0);
  uint32_t deleted_seen = 0, live = 0, highest = 0, lowest = 0, slots_read = 0;
  bool readable = for_each_slot(*file, v, [&](const SlotView& s) {
    slots_read = s.number;
    uint8_t unknown = s.status & ~(storage::kSlotAdded | storage::kSlotChanged | storage::kSlotDeleted);
    if (unknown || !(s.status & storage::kSlotAdded))
      report.problem("slot ", s.number, ": status byte 0x", std::hex, int{s.status}, std::dec,
                     " is not one this program writes");
    if (s.status & storage::kSlotDeleted) {
      deleted[s.number] = true;
      links[s.number] = s.link;
      ++deleted_seen;
      return;
    }
    ++live;
    highest = s.number;
    if (!lowest) lowest = s.number;
    for (size_t k = 0; k < def.keys.size(); ++k) {
      storage::build_key_image(*def.keys[k], s.record, image.data());
      if (!storage::key_image_is_skipped(*def.keys[k], {image.data(), def.keys[k]->length}))
        expected[k].add(image.data(), s.number);
    }
  });
  if (!readable) report.problem("slots cannot be read");
  if (slots_read < v.slot_count)
    report.problem("only ", slots_read, " of ", v.slot_count, " slots are in the file");
  if (deleted_seen != v.deleted_count)
    report.problem("header counts ", v.deleted_count, " deleted slots, the file has ", deleted_seen);
  if (v.highest != highest)
    report.problem("highest record number in use is ", highest, ", the header says ", v.highest);
  if (v.lowest != lowest)
    report.problem("lowest record number in use is ", lowest, ", the header says ", v.lowest);

  // The free chain: from its head through the links, every slot deleted, no
  // slot twice, and every deleted slot on it.
  std::vector<bool> on_chain(deleted.size(), false);
  uint32_t chained = 0;
  for (uint32_t n = v.free_chain; n != 0; n = links[n]) {
    if (n > slots_read) {
      report.problem("free chain: link to slot ", n, " outside 1..", slots_read);
      break;
    }
    if (!deleted[n]) {
      report.problem("free chain: slot ", n, " is live");
      break;
    }
    if (on_chain[n]) {
      report.problem("free chain: slot ", n, " comes round again");
      break;
    }
    on_chain[n] = true;
    ++chained;
  }
  if (chained != deleted_seen) {
    for (uint32_t n = 1; n <= slots_read; ++n)
      if (deleted[n] && !on_chain[n]) report.problem("free chain: deleted slot ", n, " is not on it");
  }

  std::ostringstream summary;
  summary << v.slot_count << " slots, " << live << " live, " << deleted_seen << " deleted";
  report.finish(summary.str());
  if (report.count()) ok = false;
  if (with_keys)
    for (size_t k = 0; k < def.keys.size(); ++k) check_key(files, path, *def.keys[k], &expected[k], out, ok);
  if (files.exists(storage::marker_path(path)))
    out << base_name(storage::marker_path(path))
        << ": journal present: the last run that changed the file did not end cleanly, or runs now;"
           " the next start replays it (or rebuilds the keys when it asks for that or cannot be trusted)\n";
  std::string work = storage::key_work_file_name(storage::key_file_name(path, 1));
  if (files.exists(work)) out << base_name(work) << ": a rebuild's work file is left behind\n";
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
