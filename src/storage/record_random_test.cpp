// Randomized sequences of every record operation on all four files, checked
// against the plain model of record_model.h after every operation.
//
// Each seed draws its own shape for every file: files that stay small (0 to
// 10 records), middling ones, and large ones whose keys grow several levels;
// fields that take one, a few or many values (so that keys hold long runs of
// equal values, or none); empty values often or never. The operations lean
// on the places where a position must survive a change: steps right after
// DELETE and after PUT of the current record or of its neighbours, long walks
// in one direction, both ends of the key order. Between segments of a run the
// files are closed and opened again, and key files are removed and rebuilt.
//
// A short run is part of the suite; a longer one is asked for with
//   INV_RANDOM_SEEDS=N   seeds to run (from INV_RANDOM_SEED, default 1)
//   INV_RANDOM_STEPS=N   operations per seed
// A failure names its seed, so that INV_RANDOM_SEED=S INV_RANDOM_SEEDS=1
// runs that seed alone.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "storage/data_check.h"
#include "storage/engine_test_support.h"
#include "storage/key_file.h"
#include "storage/record_model.h"

namespace storage::engine_test {
namespace {

uint32_t env_number(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

// How one file behaves during a seed.
struct Shape {
  size_t low = 0;   // below this many records, ADD is favoured
  size_t high = 0;  // from this many records on, ADD gives way to DELETE
  // Per field (in declaration order): how many distinct non-empty values it
  // takes, and one value in `empty_in` is empty (0: never).
  std::vector<uint32_t> distinct;
  uint32_t empty_in = 0;
};

bool in_unique_key(const FileDef& def, const FieldDef& field) {
  for (const KeyDef* key : def.keys) {
    if (key->flags & kKeyDuplicates) continue;
    for (const FieldDef* c : key->components)
      if (c == &field) return true;
  }
  return false;
}

Shape draw_shape(const FileDef& def, std::mt19937& rng) {
  Shape s;
  const uint32_t size = rng() % 10;
  if (size < 4) {
    s.high = 10;
  } else if (size < 7) {
    s.low = 10;
    s.high = 40;
  } else {
    // Filled to `low` first (grow()): keys of two and three levels.
    s.low = 200 + rng() % 200;
    s.high = s.low + 60;
  }
  static const uint32_t kDistinct[] = {1, 1, 2, 3, 5, 40, 1000};
  for (const FieldDef* f : def.fields) {
    // A unique key needs as many values as the file has records, or the
    // file cannot grow; now and then it gets few, and ADD meets 40.
    if (in_unique_key(def, *f))
      s.distinct.push_back(rng() % 5 == 0 ? 4 : static_cast<uint32_t>(4 * s.high + 20));
    else
      s.distinct.push_back(kDistinct[rng() % std::size(kDistinct)]);
  }
  static const uint32_t kEmptyIn[] = {0, 3, 12};
  s.empty_in = kEmptyIn[rng() % std::size(kEmptyIn)];
  return s;
}

// Value n of a text field: letters, each in a random case, so that keys
// that fold case find equal values written differently.
std::string text_value(uint32_t n, std::mt19937& rng) {
  std::string t;
  do {
    t += static_cast<char>('A' + n % 26);
    n /= 26;
  } while (n > 0);
  for (char& c : t)
    if (rng() % 2) c = static_cast<char>(c - 'A' + 'a');
  return t;
}

void set_field(const FieldDef& f, const Shape& shape, Record& r, std::mt19937& rng) {
  const uint32_t distinct = shape.distinct[static_cast<size_t>(f.number - 1)];
  const bool empty = shape.empty_in != 0 && rng() % shape.empty_in == 0;
  const uint32_t n = static_cast<uint32_t>(rng() % distinct);
  if (f.type == FieldType::kString) {
    r.set_string(f, empty ? "" : text_value(n, rng));
  } else if (f.type == FieldType::kDecimal) {
    // Non-zero values on both sides of zero; zero is the empty value.
    const double v = (n % 2 ? -1.0 : 1.0) * (n / 2 + 1) * (f.decimals ? 0.25 : 1.0);
    r.set_decimal(f, empty ? 0.0 : v);
  } else {
    r.set_long(f, empty ? 0 : static_cast<int32_t>(n));
  }
}

void fill_random(const FileDef& def, const Shape& shape, Bytes& rec, std::mt19937& rng) {
  Record r(def);
  for (const FieldDef* f : def.fields) set_field(*f, shape, r, rng);
  rec.assign(r.bytes().begin(), r.bytes().end());
}

// Gives one field of the record a new value.
void change_field(const FileDef& def, const Shape& shape, Bytes& rec, std::mt19937& rng) {
  Record r(def);
  std::memcpy(r.bytes().data(), rec.data(), rec.size());
  set_field(*def.fields[rng() % def.fields.size()], shape, r, rng);
  rec.assign(r.bytes().begin(), r.bytes().end());
}

// Copies the fields of `key` from `from` into `rec`: the record then has the
// same value in that key.
void copy_key(const KeyDef& key, const Bytes& from, Bytes& rec) {
  for (const FieldDef* c : key.components)
    if (c) std::memcpy(rec.data() + c->offset, from.data() + c->offset, c->length);
}

struct FileRun {
  Model model;
  Shape shape;
  int changes = 0;
};

class RecordRandomTest : public EngineWorld {
 protected:
  // Runs one engine operation; a stop fails the test instead of escaping.
  template <class F>
  bool no_stop(const std::string& what, F&& fn) {
    const ProgramHalt stop = stop_of(fn);
    if (stop.code == kNoError) return true;
    ADD_FAILURE() << what << ": stop " << stop.code << " \"" << stop.text << "\"";
    return false;
  }

  void expect_same(Model& m, const std::string& what) {
    const FileDef& def = *m.def;
    Record& rec = buffer(def);
    ASSERT_EQ(Bytes(rec.bytes().begin(), rec.bytes().end()), m.buffer) << what;
    ASSERT_EQ(POINTER(def), m.current) << what;
    bool empty = m.live.empty();
    ASSERT_EQ(eof(def), empty || m.eof) << what;
    ASSERT_EQ(bof(def), empty || m.bof) << what;
    for (size_t k = 0; k < m.keys.size(); ++k) ASSERT_EQ(RECORDS(*def.keys[k]), m.keys[k].size()) << what;
    // The position and its flags, which decide what the next step delivers.
    const OpenFile& of = engine().file(def.id);
    ASSERT_EQ(of.sequence, m.sequence) << what;
    ASSERT_EQ(of.at_end, m.at_end) << what;
    ASSERT_EQ(of.stay_next, m.stay_next) << what;
    ASSERT_EQ(of.stay_previous, m.stay_previous) << what;
    ASSERT_EQ(of.position.valid(), m.pos.has_value()) << what;
    if (m.pos) {
      ASSERT_EQ(of.position.record, m.pos->second) << what;
      ASSERT_EQ(of.position.image, m.pos->first) << what;
    }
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

  // Every key file keeps its invariants and lists the model's entries.
  void expect_keys(Model& m, const std::string& what) {
    const FileDef& def = *m.def;
    ASSERT_EQ(check_keys(def), std::vector<std::string>{}) << what;
    for (size_t k = 0; k < m.keys.size(); ++k) {
      KeyFile kf(*def.keys[k]);
      ASSERT_EQ(kf.open(key_file_name(path(std::string(def.name) + ".DAT"), static_cast<int>(k + 1)),
                        platform::Access::kReadOnly),
                0);
      std::vector<Entry> entries;
      KeyPosition p;
      for (bool ok = kf.first(p); ok; ok = kf.next(p)) entries.emplace_back(p.image, p.record);
      ASSERT_EQ(entries, std::vector<Entry>(m.keys[k].begin(), m.keys[k].end())) << what;
    }
  }

  void expect_files(Model& m, const std::string& what) {
    ASSERT_NO_FATAL_FAILURE(expect_data(m, what));
    ASSERT_NO_FATAL_FAILURE(expect_keys(m, what));
  }

  void grow(FileRun& run, std::mt19937& rng, const std::string& what);
  void run_seed(uint32_t seed, uint32_t steps);
};

// Adds records until the file holds `low` of them, as far as its unique keys
// allow.
void RecordRandomTest::grow(FileRun& run, std::mt19937& rng, const std::string& what) {
  Model& m = run.model;
  const FileDef& def = *m.def;
  for (size_t tries = 0; m.live.size() < run.shape.low && tries < 4 * run.shape.low; ++tries) {
    fill_random(def, run.shape, m.buffer, rng);
    std::memcpy(buffer(def).bytes().data(), m.buffer.data(), m.buffer.size());
    int got = 0;
    ASSERT_TRUE(no_stop(what + " ADD", [&] { got = ADD(def); }));
    ASSERT_EQ(got, m.add()) << what;
  }
  ASSERT_NO_FATAL_FAILURE(expect_same(m, what));
  ASSERT_NO_FATAL_FAILURE(expect_files(m, what));
}

// One step moving through the sequence: NEXT, PREVIOUS or a short SKIP.
// `heading` keeps most steps of a run of moves in one direction.
struct Move {
  enum Kind { kNext, kPrevious, kSkip } kind;
  int count = 0;  // kSkip
};

Move draw_move(int heading, std::mt19937& rng) {
  const int r = static_cast<int>(rng() % 10);
  if (r < 7) return {heading > 0 ? Move::kNext : Move::kPrevious};
  if (r < 8) return {heading > 0 ? Move::kPrevious : Move::kNext};
  int n = static_cast<int>(rng() % 3) + 1;
  return {Move::kSkip, rng() % 3 == 0 ? -heading * n : heading * n};
}

void RecordRandomTest::run_seed(uint32_t seed, uint32_t steps) {
  std::mt19937 rng(seed);
  std::vector<FileRun> files;
  for (const FileDef* f : FILES) {
    ASSERT_EQ(CREATE(*f), 0);
    CLEAR(*f);
    files.push_back({Model(*f), draw_shape(*f, rng), 0});
  }
  const std::string tag = "seed " + std::to_string(seed);
  for (FileRun& run : files)
    ASSERT_NO_FATAL_FAILURE(grow(run, rng, tag + " growing " + std::string(run.model.def->name)));
  uint32_t step = 0;
  while (step < steps) {
    const uint32_t segment_end = std::min(steps, step + 100 + static_cast<uint32_t>(rng() % 400));
    for (; step < segment_end; ++step) {
      FileRun& run = files[rng() % files.size()];
      Model& m = run.model;
      const FileDef& def = *m.def;
      Record& rec = buffer(def);
      const int nkeys = static_cast<int>(def.keys.size());
      // Mostly the key the file is already in, so that changes meet the
      // position they concern.
      const int k = m.sequence >= 0 && rng() % 4 != 0 ? m.sequence : static_cast<int>(rng() % nkeys);
      std::string what = tag + " step " + std::to_string(step) + " " + std::string(def.name);
      auto load = [&] { std::memcpy(rec.bytes().data(), m.buffer.data(), m.buffer.size()); };
      auto random_live = [&]() -> const Bytes* {
        if (m.live.empty()) return nullptr;
        auto it = m.live.begin();
        std::advance(it, rng() % m.live.size());
        return &it->second;
      };
      int got = 0, expected = 0;
      auto check = [&](const std::string& op) {
        ASSERT_EQ(got, expected) << what << " " << op;
        ASSERT_EQ(ERROR_CODE(), expected) << what << " " << op;
        ASSERT_NO_FATAL_FAILURE(expect_same(m, what + " " + op));
      };
      auto next = [&] {
        ASSERT_TRUE(no_stop(what + " NEXT", [&] { got = NEXT(def); }));
        expected = m.next();
        ASSERT_NO_FATAL_FAILURE(check("NEXT"));
      };
      auto previous = [&] {
        ASSERT_TRUE(no_stop(what + " PREVIOUS", [&] { got = PREVIOUS(def); }));
        expected = m.previous();
        ASSERT_NO_FATAL_FAILURE(check("PREVIOUS"));
      };
      auto skip = [&](int n) {
        ASSERT_TRUE(no_stop(what + " SKIP", [&] { SKIP(def, n); }));
        m.skip(n);
        got = expected = 0;
        ASSERT_NO_FATAL_FAILURE(check("SKIP " + std::to_string(n)));
      };
      auto step_once = [&](const Move& mv) {
        if (mv.kind == Move::kNext) {
          ASSERT_NO_FATAL_FAILURE(next());
        } else if (mv.kind == Move::kPrevious) {
          ASSERT_NO_FATAL_FAILURE(previous());
        } else if (mv.count != 0) {
          ASSERT_NO_FATAL_FAILURE(skip(mv.count));
        }
      };
      // A few moves right after a change, mostly one way.
      auto moves_after_change = [&] {
        if (rng() % 3 == 0) return;
        const int heading = rng() % 2 ? 1 : -1;
        for (int i = static_cast<int>(rng() % 4); i >= 0; --i)
          ASSERT_NO_FATAL_FAILURE(step_once(draw_move(heading, rng)));
      };
      auto add = [&] {
        ASSERT_TRUE(no_stop(what + " ADD", [&] { got = ADD(def); }));
        expected = m.add();
        ASSERT_NO_FATAL_FAILURE(check("ADD"));
      };
      auto put = [&] {
        ASSERT_TRUE(no_stop(what + " PUT", [&] { got = PUT(def); }));
        expected = m.put();
        ASSERT_NO_FATAL_FAILURE(check("PUT"));
      };
      auto del = [&] {
        ASSERT_TRUE(no_stop(what + " DELETE", [&] { got = DELETE(def); }));
        expected = m.del();
        ASSERT_NO_FATAL_FAILURE(check("DELETE"));
      };
      auto get_number = [&](uint32_t n) {
        ASSERT_TRUE(no_stop(what + " GET", [&] { got = GET(def, static_cast<int32_t>(n)); }));
        expected = m.get(static_cast<int32_t>(n));
        ASSERT_NO_FATAL_FAILURE(check("GET " + std::to_string(n)));
      };
      // Gives the current record (in the buffer) a new value in key k: one
      // of another record (among equal values), or a fresh one.
      auto new_key_value = [&] {
        const Bytes* other = random_live();
        if (other && rng() % 2)
          copy_key(*def.keys[static_cast<size_t>(k)], *other, m.buffer);
        else
          change_field(def, run.shape, m.buffer, rng);
      };

      bool changed = false;
      const size_t size = m.live.size();
      // Below, ops 50 to 63 add and 82 to 93 delete; the file's size turns
      // one into the other.
      int op = static_cast<int>(rng() % 100);
      const bool adding = op >= 50 && op < 64;
      const bool deleting = op >= 82 && op < 94;
      if (adding && size >= run.shape.high) op = 82 + static_cast<int>(rng() % 12);
      if (deleting && size < run.shape.low) op = 50 + static_cast<int>(rng() % 14);

      if (op < 5) {
        SET(*def.keys[static_cast<size_t>(k)]);
        m.set(k);
        ASSERT_NO_FATAL_FAILURE(check("SET"));
      } else if (op < 10) {
        // A value of a record on file, a fresh one, or one beyond either end.
        const Bytes* other = random_live();
        if (other && rng() % 2)
          m.buffer = *other;
        else
          fill_random(def, run.shape, m.buffer, rng);
        if (rng() % 4 == 0) {
          Record r(def);
          std::memcpy(r.bytes().data(), m.buffer.data(), m.buffer.size());
          for (const FieldDef* c : def.keys[static_cast<size_t>(k)]->components)
            if (c && c->type == FieldType::kString) r.set_string(*c, rng() % 2 ? "" : "ZZZZZZZZZZ");
          m.buffer.assign(r.bytes().begin(), r.bytes().end());
        }
        load();
        SET(*def.keys[static_cast<size_t>(k)], *def.keys[static_cast<size_t>(k)]);
        m.set_value(k);
        ASSERT_NO_FATAL_FAILURE(check("SET value"));
      } else if (op < 20) {
        ASSERT_NO_FATAL_FAILURE(next());
      } else if (op < 28) {
        ASSERT_NO_FATAL_FAILURE(previous());
      } else if (op < 33) {
        ASSERT_NO_FATAL_FAILURE(skip(static_cast<int>(rng() % 11) - 5));
      } else if (op < 36) {
        // A long walk one way, to an end and beyond it.
        const int heading = rng() % 2 ? 1 : -1;
        for (size_t i = 0, n = rng() % (size + 3) + 1; i < n; ++i)
          ASSERT_NO_FATAL_FAILURE(heading > 0 ? next() : previous());
      } else if (op < 39) {
        // Both ends of the key order: from SET, or by a SKIP past them.
        if (rng() % 2) {
          SET(*def.keys[static_cast<size_t>(k)]);
          m.set(k);
          ASSERT_NO_FATAL_FAILURE(rng() % 2 ? next() : previous());
        } else {
          ASSERT_NO_FATAL_FAILURE(skip((rng() % 2 ? 1 : -1) * static_cast<int>(size + 2)));
        }
      } else if (op < 44) {
        ASSERT_NO_FATAL_FAILURE(get_number(static_cast<uint32_t>(rng() % (m.slots + 3))));
      } else if (op < 50) {
        if (const Bytes* other = random_live()) {
          m.buffer = *other;
          if (rng() % 4 == 0) change_field(def, run.shape, m.buffer, rng);
          load();
        }
        ASSERT_TRUE(no_stop(what + " GET key", [&] { got = GET(def, *def.keys[static_cast<size_t>(k)]); }));
        expected = m.get_key(static_cast<size_t>(k));
        ASSERT_NO_FATAL_FAILURE(check("GET key"));
      } else if (op < 64) {
        // A fresh record, or one with the key value of a record on file.
        fill_random(def, run.shape, m.buffer, rng);
        if (const Bytes* other = random_live(); other && rng() % 3 == 0)
          copy_key(*def.keys[static_cast<size_t>(k)], *other, m.buffer);
        load();
        ASSERT_NO_FATAL_FAILURE(add());
        ASSERT_NO_FATAL_FAILURE(moves_after_change());
        changed = true;
      } else if (op < 74) {
        // PUT of the current record: a new value in the key it is read in,
        // another field, or nothing changed.
        const int how = static_cast<int>(rng() % 4);
        if (how < 2) new_key_value();
        if (how == 2) change_field(def, run.shape, m.buffer, rng);
        load();
        ASSERT_NO_FATAL_FAILURE(put());
        ASSERT_NO_FATAL_FAILURE(moves_after_change());
        changed = true;
      } else if (op < 82) {
        // PUT of the entry before or after the position: read by number, so
        // that the position stays, and moved in the key.
        if (auto n = m.neighbour(rng() % 2 ? 1 : -1)) {
          ASSERT_NO_FATAL_FAILURE(get_number(n->second));
          new_key_value();
          load();
          ASSERT_NO_FATAL_FAILURE(put());
          ASSERT_NO_FATAL_FAILURE(moves_after_change());
          changed = true;
        }
      } else if (op < 90) {
        // DELETE of the current record; with none, the record the position
        // reaches first.
        if (m.current == 0) {
          ASSERT_NO_FATAL_FAILURE(rng() % 2 ? next() : previous());
        }
        ASSERT_NO_FATAL_FAILURE(del());
        ASSERT_NO_FATAL_FAILURE(moves_after_change());
        changed = true;
      } else if (op < 94) {
        // DELETE of the entry before or after the position.
        if (auto n = m.neighbour(rng() % 2 ? 1 : -1)) {
          ASSERT_NO_FATAL_FAILURE(get_number(n->second));
          ASSERT_NO_FATAL_FAILURE(del());
          ASSERT_NO_FATAL_FAILURE(moves_after_change());
          changed = true;
        }
      } else if (op < 99) {
        ASSERT_NO_FATAL_FAILURE(get_number(static_cast<uint32_t>(rng() % (m.slots + 1))));
        ASSERT_NO_FATAL_FAILURE(del());
        changed = true;
      } else {
        ASSERT_EQ(CLOSE(def), 0) << what;
        ASSERT_EQ(OPEN(def), 0) << what;
        m.opened();
      }
      // The keys of small files are checked whole after every change, those
      // of large ones and the data file now and then; all of them at the end
      // of each segment.
      if (changed) {
        ++run.changes;
        if (size <= 40 || run.changes % 16 == 0) {
          ASSERT_NO_FATAL_FAILURE(expect_keys(m, what));
        }
        if (run.changes % 8 == 0) {
          ASSERT_NO_FATAL_FAILURE(expect_data(m, what));
        }
      }
    }

    // Between segments: each file checked whole, then closed and opened
    // again, or given fresh key files (some removed first), or left open.
    for (FileRun& run : files) {
      Model& m = run.model;
      const FileDef& def = *m.def;
      const std::string what = tag + " after step " + std::to_string(step) + " " + std::string(def.name);
      ASSERT_NO_FATAL_FAILURE(expect_files(m, what));
      const int how = static_cast<int>(rng() % 5);
      if (how == 0) continue;
      if (how == 4) {
        ASSERT_TRUE(no_stop(what + " BUILD", [&] { BUILD(def); }));
      } else {
        ASSERT_EQ(CLOSE(def), 0) << what;
        const std::string data_path = path(std::string(def.name) + ".DAT");
        int removed = 0;
        for (size_t key = 1; key <= def.keys.size(); ++key) {
          if (how == 3 || (how == 2 && rng() % 2)) {
            ASSERT_EQ(files_.remove(key_file_name(data_path, static_cast<int>(key))), 0) << what;
            ++removed;
          }
        }
        ASSERT_EQ(OPEN(def), removed ? 46 : 0) << what;
        if (removed) {
          ASSERT_TRUE(no_stop(what + " BUILD", [&] { BUILD(def); }));
        }
      }
      m.opened();
      ASSERT_NO_FATAL_FAILURE(expect_same(m, what));
      ASSERT_NO_FATAL_FAILURE(expect_files(m, what));
    }
  }
}

TEST_F(RecordRandomTest, EveryOperationAgreesWithTheModel) {
  const uint32_t first = env_number("INV_RANDOM_SEED", 1);
  const uint32_t seeds = env_number("INV_RANDOM_SEEDS", 40);
  const uint32_t steps = env_number("INV_RANDOM_STEPS", 1500);
  for (uint32_t seed = first; seed < first + seeds; ++seed) {
    reset_engine();
    ASSERT_NO_FATAL_FAILURE(run_seed(seed, steps)) << "seed " << seed;
  }
}

}  // namespace
}  // namespace storage::engine_test
