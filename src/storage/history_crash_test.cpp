// A crash at every disk operation of changes with history: afterwards the
// records on file are exactly what the whole history entries say, so a
// change and its entry are there together or not at all.
#include <map>

#include "storage/batch.h"
#include "storage/engine_test_support.h"
#include "storage/history.h"
#include "storage/history_check.h"
#include "storage/history_prune.h"
#include "storage/killing_files.h"

namespace storage::engine_test {
namespace {

using Records = std::map<uint32_t, std::string>;  // record number -> LOC:LOCATION

std::string location_of(const std::vector<uint8_t>& bytes) {
  std::string s(bytes.begin() + LOC_LOCATION.offset,
                bytes.begin() + LOC_LOCATION.offset + LOC_LOCATION.length);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

class HistoryCrashTest : public EngineWorld {
 protected:
  static void add(const char* name) {
    buffer(LOCATION).set_string(LOC_LOCATION, name);
    ASSERT_EQ(ADD(LOCATION), 0);
  }
  static void put(int32_t record, const char* name) {
    ASSERT_EQ(GET(LOCATION, record), 0);
    buffer(LOCATION).set_string(LOC_LOCATION, name);
    ASSERT_EQ(PUT(LOCATION), 0);
  }
  static void remove(int32_t record) {
    ASSERT_EQ(GET(LOCATION, record), 0);
    ASSERT_EQ(DELETE(LOCATION), 0);
  }
  // ADD, PUT, DELETE, a reused slot and a batch; a small journal limit
  // puts checkpoints between them.
  static std::vector<std::function<void()>> operations() {
    return {[] { add("A"); },
            [] { add("B"); },
            [] { put(1, "A2"); },
            [] { remove(2); },
            [] { add("C"); },
            [] {
              begin_batch();
              add("D");
              put(1, "A3");
              ASSERT_TRUE(commit_batch());
            },
            [] { remove(1); }};
  }

  // What the data file holds, read through the engine.
  static Records on_file() {
    Records out;
    for (int32_t n = 1; n <= 8; ++n)
      if (GET(LOCATION, n) == 0)
        out[static_cast<uint32_t>(n)] =
            location_of({buffer(LOCATION).bytes().begin(), buffer(LOCATION).bytes().end()});
    return out;
  }
  // What the history says the file holds: every entry applied in order.
  static Records by_history(size_t& entries) {
    std::vector<HistoryEntry> all;
    EXPECT_EQ(read_history(LOCATION, 0, all), "");
    entries = all.size();
    Records out;
    for (const HistoryEntry& e : all) {
      if (e.op == HistoryOp::kDelete)
        out.erase(e.record);
      else
        out[e.record] = location_of(e.after);
    }
    return out;
  }

  // Runs the operations, killed at disk operation n (when the run gets
  // that far); true when it was killed.
  bool run_killed(platform::MemoryFiles& disk, int n, bool torn) {
    use_files(disk);
    EXPECT_EQ(CREATE(LOCATION), 0);
    reset_engine();
    disk.crash();
    KillingFiles killer(disk);
    use_files(killer);
    try {
      EXPECT_EQ(OPEN(LOCATION), 0);
      set_journal_limit(700);
      killer.arm(n, torn);
      for (auto& op : operations()) op();
      killer.arm(0, false);
      reset_engine();
      return false;
    } catch (const Killed&) {
      engine() = Engine{};  // the killed program closes nothing
      return true;
    }
  }
};

TEST_F(HistoryCrashTest, RecordsAndTheirEntriesSurviveTogether) {
  set_history_user("clerk");
  bool killed = true;
  for (int n = 1; killed; ++n) {
    killed = false;
    for (int variant = 0; variant < 3; ++variant) {
      // 0: the process dies; 1: the same with a torn journal write;
      // 2: the machine loses power (nothing unflushed survives).
      platform::MemoryFiles disk;
      if (!run_killed(disk, n, variant == 1)) continue;
      killed = true;
      if (variant == 2) disk.crash();
      const std::string what =
          "kill at disk operation " + std::to_string(n) + " variant " + std::to_string(variant);
      use_files(disk);
      ASSERT_EQ(OPEN(LOCATION), 0) << what;
      size_t entries = 0;
      EXPECT_EQ(on_file(), by_history(entries)) << what;
      const HistoryCheck c =
          check_history(LOCATION, [](const std::function<void(uint32_t, const uint8_t*)>& each) {
            for (int32_t record = 1; record <= 8; ++record)
              if (GET(LOCATION, record) == 0)
                each(static_cast<uint32_t>(record), buffer(LOCATION).bytes().data());
            return std::string();
          });
      EXPECT_EQ(c.problems, std::vector<std::string>{}) << what;
      EXPECT_EQ(c.warnings, std::vector<std::string>{}) << what;
      // The next change goes on from the recovered history.
      add("Z");
      size_t after = 0;
      by_history(after);
      EXPECT_EQ(after, entries + 1) << what;
      reset_engine();
    }
  }
}

int64_t g_now = 0;
int64_t now() { return g_now; }

TEST_F(HistoryCrashTest, APruneCutOffAnywhereLeavesTheOldHistoryOrTheNew) {
  set_history_clock(now);
  std::vector<uint64_t> all, kept;
  bool killed = true;
  for (int n = 1; killed; ++n) {
    platform::MemoryFiles disk;
    use_files(disk);
    ASSERT_EQ(CREATE(LOCATION), 0);
    g_now = 1000;
    add("A");
    add("B");
    put(1, "A2");
    g_now = 2000;
    add("C");
    put(2, "B2");
    reset_engine();
    disk.crash();
    KillingFiles killer(disk);
    use_files(killer);
    killer.arm(n, false);
    killed = false;
    uint64_t removed = 0;
    try {
      EXPECT_EQ(prune_history(LOCATION, 2000, removed), "");
      EXPECT_EQ(removed, 3u);
    } catch (const Killed&) {
      engine() = Engine{};
      killed = true;
    }
    killer.arm(0, false);
    reset_engine();
    disk.crash();
    use_files(disk);
    const std::string what = "kill at disk operation " + std::to_string(n);
    std::vector<HistoryEntry> entries, of_record;
    ASSERT_EQ(read_history(LOCATION, 0, entries), "") << what;
    ASSERT_EQ(read_history(LOCATION, 2, of_record), "") << what;
    std::vector<uint64_t> sequences;
    for (const HistoryEntry& e : entries) sequences.push_back(e.sequence);
    const bool old = sequences == std::vector<uint64_t>{1, 2, 3, 4, 5};
    EXPECT_TRUE(old || (sequences == std::vector<uint64_t>{4, 5})) << what;
    EXPECT_EQ(of_record.size(), old ? 2u : 1u) << what;
    EXPECT_EQ(of_record.back().sequence, 5u) << what;
    // The next change goes on from the last number either way.
    ASSERT_EQ(OPEN(LOCATION), 0) << what;
    add("D");
    entries.clear();
    ASSERT_EQ(read_history(LOCATION, 0, entries), "") << what;
    EXPECT_EQ(entries.back().sequence, 6u) << what;
    reset_engine();
  }
}

}  // namespace
}  // namespace storage::engine_test
