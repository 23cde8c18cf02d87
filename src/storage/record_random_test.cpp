// Randomized sequences of every record operation on all four files, checked
// against a plain model: per key a sorted set of (image, record number), a
// map of live records, and the position rules over those sets.
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "storage/data_check.h"
#include "storage/engine_test_support.h"
#include "storage/key_file.h"
#include "storage/key_image.h"

namespace storage::engine_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Entry = std::pair<KeyImage, uint32_t>;

struct Model {
  const FileDef* def;
  std::map<uint32_t, Bytes> live;
  uint32_t slots = 0;
  std::vector<uint32_t> free;  // last in, first out
  std::vector<std::set<Entry>> keys;
  Bytes buffer;
  uint32_t current = 0;
  std::vector<KeyImage> kept;
  int sequence = -1;
  std::optional<Entry> pos;
  bool eof = true, bof = true, at_end = false, stay_next = false, stay_previous = false;

  explicit Model(const FileDef& f) : def(&f), keys(f.keys.size()) {
    Record cleared(f);
    buffer.assign(cleared.bytes().begin(), cleared.bytes().end());
  }

  void opened() {
    current = 0;
    sequence = -1;
    pos.reset();
    eof = bof = true;
    at_end = stay_next = stay_previous = false;
  }
  KeyImage image(size_t k, const Bytes& rec) const { return key_image(*def->keys[k], rec.data()); }
  bool skipped(size_t k, const KeyImage& im) const { return key_image_is_skipped(*def->keys[k], im); }
  void remember(uint32_t n) {
    current = n;
    buffer = live.at(n);
    kept.clear();
    for (size_t k = 0; k < keys.size(); ++k) kept.push_back(image(k, buffer));
  }
  std::set<Entry>& seq() { return keys[static_cast<size_t>(sequence)]; }
  bool exists() { return pos && seq().count(*pos); }
  void reflag() {
    if (exists()) {
      eof = *pos == *seq().rbegin();
      bof = *pos == *seq().begin();
    } else {
      eof = bof = false;
    }
  }
  bool duplicate(size_t k, const KeyImage& im) {
    if ((def->keys[k]->flags & kKeyDuplicates) || skipped(k, im)) return false;
    auto it = keys[k].lower_bound({im, 0});
    return it != keys[k].end() && it->first == im;
  }

  void set(int k) {
    sequence = k;
    pos.reset();
    at_end = stay_next = stay_previous = true;
    eof = bof = seq().empty();
  }
  void set_value(int k) {
    sequence = k;
    if (seq().empty()) {
      pos.reset();
      eof = bof = stay_next = stay_previous = at_end = true;
      return;
    }
    KeyImage im = image(static_cast<size_t>(k), buffer);
    auto it = seq().lower_bound({im, 0});
    if (it == seq().end()) {
      pos = *seq().rbegin();
      eof = stay_previous = true;
      bof = stay_next = at_end = false;
      return;
    }
    pos = *it;
    bool exact = it->first == im;
    stay_next = true;
    stay_previous = exact;
    eof = at_end = false;
    bof = !exact && it == seq().begin();
  }
  int next() {
    if (sequence < 0 || slots == 0) {
      eof = true;
      return 33;
    }
    bof = eof = false;
    current = 0;
    stay_previous = false;
    std::optional<Entry> found;
    if (at_end || !pos) {
      if (!seq().empty()) found = *seq().begin();
    } else {
      auto it = stay_next ? seq().lower_bound(*pos) : seq().upper_bound(*pos);
      if (it != seq().end()) found = *it;
    }
    at_end = stay_next = false;
    if (!found) {
      eof = stay_previous = true;
      return 33;
    }
    pos = found;
    remember(pos->second);
    eof = *pos == *seq().rbegin();
    return 0;
  }
  int previous() {
    if (sequence < 0 || slots == 0) {
      bof = true;
      return 33;
    }
    bof = eof = false;
    current = 0;
    stay_next = false;
    std::optional<Entry> found;
    if (at_end || !pos) {
      if (!seq().empty()) found = *seq().rbegin();
    } else if (stay_previous && exists()) {
      found = pos;
    } else {
      // Nothing below: the position stays where it was, also on a vanished
      // entry (so that ADD and PUT then clear both flags).
      auto it = seq().lower_bound(*pos);
      if (it != seq().begin()) found = *std::prev(it);
    }
    at_end = stay_previous = false;
    if (!found) {
      bof = stay_next = true;
      return 33;
    }
    pos = found;
    remember(pos->second);
    bof = *pos == *seq().begin();
    return 0;
  }
  void skip(int n) {
    if (n == 0 || sequence < 0) return;
    if (live.empty()) {
      eof = bof = true;
      return;
    }
    bof = eof = stay_next = stay_previous = false;
    if (seq().empty()) {
      eof = bof = at_end = true;
      pos.reset();
      return;
    }
    bool from_end = at_end || !pos;
    at_end = false;
    if (n > 0) {
      if (from_end) {
        pos = *seq().begin();
        --n;
      }
      for (; n > 0; --n) {
        auto it = seq().upper_bound(*pos);
        if (it == seq().end()) {
          pos = *seq().rbegin();
          at_end = true;
          break;
        }
        pos = *it;
      }
      eof = *pos == *seq().rbegin();
    } else {
      if (from_end) pos = *seq().rbegin();
      for (; n < 0; ++n) {
        auto it = seq().lower_bound(*pos);
        if (it == seq().begin()) {
          pos = *seq().begin();
          at_end = true;
          break;
        }
        pos = *std::prev(it);
      }
      bof = *pos == *seq().begin();
    }
  }
  int get(int32_t n) {
    current = 0;
    if (live.empty() || n < 1 || !live.count(static_cast<uint32_t>(n))) return 35;
    remember(static_cast<uint32_t>(n));
    return 0;
  }
  int get_key(size_t k) {
    current = 0;
    KeyImage im = image(k, buffer);
    if (skipped(k, im)) return 35;
    auto it = keys[k].lower_bound({im, 0});
    if (it == keys[k].end() || it->first != im) return 35;
    remember(it->second);
    return 0;
  }
  int add() {
    for (size_t k = 0; k < keys.size(); ++k)
      if (duplicate(k, image(k, buffer))) return 40;
    uint32_t n;
    if (!free.empty()) {
      n = free.back();
      free.pop_back();
    } else {
      n = ++slots;
    }
    live[n] = buffer;
    for (size_t k = 0; k < keys.size(); ++k)
      if (!skipped(k, image(k, buffer))) keys[k].insert({image(k, buffer), n});
    remember(n);
    if (sequence >= 0) reflag();
    return 0;
  }
  int put() {
    if (current == 0 || !live.count(current)) return 33;
    std::vector<bool> differs(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      differs[k] = image(k, buffer) != kept[k];
      if (differs[k] && duplicate(k, image(k, buffer))) return 40;
    }
    live[current] = buffer;
    for (size_t k = 0; k < keys.size(); ++k) {
      if (!differs[k]) continue;
      keys[k].erase({kept[k], current});
      if (!skipped(k, image(k, buffer))) keys[k].insert({image(k, buffer), current});
      kept[k] = image(k, buffer);
    }
    if (sequence >= 0 && differs[static_cast<size_t>(sequence)]) reflag();
    return 0;
  }
  int del() {
    if (current == 0 || !live.count(current)) return 33;
    std::optional<Entry> after, before;
    bool move = sequence >= 0 && !at_end && pos &&
                *pos == Entry{kept[static_cast<size_t>(sequence)], current} && exists();
    if (move) {
      auto it = seq().upper_bound(*pos);
      if (it != seq().end()) after = *it;
      it = seq().lower_bound(*pos);
      if (it != seq().begin()) before = *std::prev(it);
    }
    live.erase(current);
    free.push_back(current);
    for (size_t k = 0; k < keys.size(); ++k) keys[k].erase({kept[k], current});
    if (move) {
      stay_next = after.has_value();
      stay_previous = !after && before;
      pos = after ? after : before;
    }
    current = 0;
    return 0;
  }
};

// Field values from small sets, so that keys collide, case folds and empty
// values occur often.
void fill_random(const FileDef& def, Bytes& rec, std::mt19937& rng) {
  static const char* const kTexts[] = {"",      "alpha", "ALPHA", "Beta", "beta",
                                       "gamma", "delta", "zz",    "a",    "m"};
  Record r(def);
  for (const FieldDef* f : def.fields) {
    if (f->type == FieldType::kString)
      r.set_string(*f, kTexts[rng() % std::size(kTexts)]);
    else if (f->type == FieldType::kDecimal)
      r.set_decimal(*f, static_cast<double>(static_cast<int>(rng() % 300) - 10));
    else
      r.set_long(*f, static_cast<int32_t>(rng() % 5));
  }
  rec.assign(r.bytes().begin(), r.bytes().end());
}

// Changes one field of the record.
void change_random(const FileDef& def, Bytes& rec, std::mt19937& rng) {
  Bytes other;
  fill_random(def, other, rng);
  const FieldDef& f = *def.fields[rng() % def.fields.size()];
  std::memcpy(rec.data() + f.offset, other.data() + f.offset, f.length);
}

class RecordRandomTest : public EngineWorld {
 protected:
  void expect_same(Model& m, const std::string& what) {
    const FileDef& def = *m.def;
    Record& rec = buffer(def);
    ASSERT_EQ(Bytes(rec.bytes().begin(), rec.bytes().end()), m.buffer) << what;
    ASSERT_EQ(POINTER(def), m.current) << what;
    bool empty = m.live.empty();
    ASSERT_EQ(eof(def), empty || m.eof) << what;
    ASSERT_EQ(bof(def), empty || m.bof) << what;
    for (size_t k = 0; k < m.keys.size(); ++k) ASSERT_EQ(RECORDS(*def.keys[k]), m.keys[k].size()) << what;
  }

  // The data file keeps its invariants and holds the model's slots and
  // live records.
  void expect_data(Model& m, const std::string& what) {
    const FileDef& def = *m.def;
    int error = 0;
    auto file = files_.open(path(std::string(def.name) + ".DAT"), platform::Access::kReadOnly, error);
    ASSERT_TRUE(file) << what;
    const DataCheck data = check_data_file(*file, def);
    std::vector<std::string> problems;
    for (const DataProblem& p : data.problems)
      problems.push_back(std::to_string(p.invariant) + " at slot " + std::to_string(p.slot) + ": " + p.text);
    ASSERT_EQ(problems, std::vector<std::string>{}) << what;
    ASSERT_EQ(data.slot_count, m.slots) << what;
    ASSERT_EQ(data.live, m.live.size()) << what;
  }

  void expect_keys(Model& m, const std::string& what) {
    const FileDef& def = *m.def;
    ASSERT_EQ(check_keys(def), std::vector<std::string>{}) << what;
    for (size_t k = 0; k < m.keys.size(); ++k) {
      KeyFile kf(*def.keys[k]);
      ASSERT_EQ(
          kf.open(path(std::string(def.name) + ".K0" + std::to_string(k + 1)), platform::Access::kReadOnly),
          0);
      std::vector<Entry> entries;
      KeyPosition p;
      for (bool ok = kf.first(p); ok; ok = kf.next(p)) entries.emplace_back(p.image, p.record);
      ASSERT_EQ(entries, std::vector<Entry>(m.keys[k].begin(), m.keys[k].end())) << what;
    }
  }
};

TEST_F(RecordRandomTest, EveryOperationAgreesWithTheModel) {
  std::vector<Model> models;
  for (const FileDef* f : FILES) {
    ASSERT_EQ(CREATE(*f), 0);
    models.emplace_back(*f);
  }
  std::mt19937 rng(20240506);
  for (int step = 0; step < 6000; ++step) {
    Model& m = models[rng() % models.size()];
    const FileDef& def = *m.def;
    Record& rec = buffer(def);
    const int nkeys = static_cast<int>(def.keys.size());
    const int k = static_cast<int>(rng() % nkeys);
    int op = static_cast<int>(rng() % 100);
    // Grow while small, then keep the files at a size that gives deep trees.
    if (m.live.size() < 120 && op >= 85) op = 30;
    std::string what =
        "step " + std::to_string(step) + " file " + std::string(def.name) + " op " + std::to_string(op);
    int expected = 0, got = 0;
    bool change = false;
    if (op < 6) {
      SET(*def.keys[k]);
      m.set(k);
    } else if (op < 12) {
      if (!m.live.empty() && rng() % 2) {
        auto it = m.live.begin();
        std::advance(it, rng() % m.live.size());
        m.buffer = it->second;
      } else {
        fill_random(def, m.buffer, rng);
      }
      std::memcpy(rec.bytes().data(), m.buffer.data(), m.buffer.size());
      SET(*def.keys[k], *def.keys[k]);
      m.set_value(k);
    } else if (op < 24) {
      got = NEXT(def);
      expected = m.next();
    } else if (op < 32) {
      got = PREVIOUS(def);
      expected = m.previous();
    } else if (op < 38) {
      int n = static_cast<int>(rng() % 11) - 5;
      SKIP(def, n);
      m.skip(n);
    } else if (op < 44) {
      int32_t n = static_cast<int32_t>(rng() % (m.slots + 3)) - 1;
      got = GET(def, n);
      expected = m.get(n);
    } else if (op < 50) {
      if (!m.live.empty()) {
        auto it = m.live.begin();
        std::advance(it, rng() % m.live.size());
        m.buffer = it->second;
        if (rng() % 4 == 0) change_random(def, m.buffer, rng);
        std::memcpy(rec.bytes().data(), m.buffer.data(), m.buffer.size());
      }
      got = GET(def, *def.keys[k]);
      expected = m.get_key(static_cast<size_t>(k));
    } else if (op < 70) {
      fill_random(def, m.buffer, rng);
      std::memcpy(rec.bytes().data(), m.buffer.data(), m.buffer.size());
      got = ADD(def);
      expected = m.add();
      change = true;
    } else if (op < 85) {
      change_random(def, m.buffer, rng);
      std::memcpy(rec.bytes().data(), m.buffer.data(), m.buffer.size());
      got = PUT(def);
      expected = m.put();
      change = true;
    } else if (op < 97) {
      got = DELETE(def);
      expected = m.del();
      change = true;
    } else if (op < 99) {
      ASSERT_EQ(CLOSE(def), 0);
      ASSERT_EQ(OPEN(def), 0);
      m.opened();
    } else {
      BUILD(def);
      m.opened();
      change = true;
    }
    ASSERT_EQ(got, expected) << what;
    ASSERT_EQ(ERROR_CODE(), expected) << what;
    ASSERT_NO_FATAL_FAILURE(expect_same(m, what));
    ASSERT_NO_FATAL_FAILURE(expect_data(m, what));
    if (change) {
      ASSERT_NO_FATAL_FAILURE(expect_keys(m, what));
    }
  }
}

}  // namespace
}  // namespace storage::engine_test
