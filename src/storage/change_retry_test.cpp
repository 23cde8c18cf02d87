// Retry after a failed write or flush of a change or a checkpoint, over file
// services that behave like Linux: a failed flush forgets the bytes it did
// not write, and only flushed bytes survive a crash.
#include <atomic>
#include <map>
#include <thread>

#include "platform/critical_files.h"
#include "platform/faulty_files.h"
#include "storage/batch.h"
#include "storage/engine_test_support.h"

namespace storage::engine_test {
namespace {

using platform::FaultyFiles;

const std::string kMarker = "/mem/INVENTRY.DIRTY";
const std::vector<std::string> kStored = {"INVENTRY.DAT", "INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03",
                                          "INVENTRY.K04"};

// The operator: answers Retry, and notes on which thread and how many at once.
struct Operator {
  static inline std::atomic<int> prompts{0};
  static inline std::atomic<int> open{0};
  static inline std::atomic<int> most_open{0};
  static inline std::atomic<int> off_thread{0};
  static inline std::thread::id caller;

  static platform::Choice answer(const platform::DeviceFailure&) {
    const int now = ++open;
    if (now > most_open) most_open = now;
    if (std::this_thread::get_id() != caller) ++off_thread;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // long enough for a second prompt to overlap
    ++prompts;
    --open;
    return platform::Choice::kRetry;
  }
  static void reset() {
    prompts = open = most_open = off_thread = 0;
    caller = std::this_thread::get_id();
  }
};

void fill_product(long n) {
  Record& rec = buffer(INVENTRY);
  rec.clear();
  rec.set_decimal(INV_PRODUCT_NO, static_cast<double>(n));
  rec.set_string(INV_PROD_DESC1, "ITEM " + std::to_string(n));
  rec.set_string(INV_CATEGORY, "TOOLS");
  rec.set_string(INV_LOCATION, "SHELF " + std::to_string(n % 5));
}

class ChangeRetryTest : public EngineWorld {
 protected:
  ChangeRetryTest() {
    platform::set_critical_error_handler(&Operator::answer);
    faulty_.on_failed_flush([this](const std::string& p) { files_.lose_unflushed(p); });
    use_files(critical_);
    Operator::reset();
  }
  ~ChangeRetryTest() override {
    reset_engine();  // while the wrappers still stand
    use_files(files_);
  }

  // A file of ten products, flushed; then product 11 in the buffer.
  void prepare() {
    reset_engine();
    faulty_.clear();
    ASSERT_EQ(CREATE(INVENTRY), 0);
    for (long n = 1; n <= 10; ++n) {
      fill_product(n);
      ASSERT_EQ(ADD(INVENTRY), 0);
    }
    fill_product(11);
  }

  std::map<std::string, std::vector<uint8_t>> on_disk() {
    std::map<std::string, std::vector<uint8_t>> images;
    for (const std::string& name : kStored) images[name] = files_.durable_bytes(path(name));
    return images;
  }

  // What the disk holds after the ADD of product 11 without any fault,
  // once the program has ended.
  std::map<std::string, std::vector<uint8_t>> clean_run() {
    prepare();
    EXPECT_EQ(ADD(INVENTRY), 0);
    reset_engine();
    return on_disk();
  }

  // The machine loses what was not flushed; the next start replays the
  // journal: the disk then holds what a clean run leaves, and the keys are
  // rebuilt when a write or flush of the data or key files failed.
  void expect_recovered(const std::map<std::string, std::vector<uint8_t>>& clean, bool rebuild,
                        const std::string& what) {
    faulty_.clear();
    files_.crash();
    engine() = Engine{};  // the run ends without a close
    ASSERT_EQ(OPEN(INVENTRY), rebuild ? 46 : 0) << what;
    reset_engine();
    EXPECT_EQ(on_disk(), clean) << what;  // every byte of the change reached the disk
    EXPECT_EQ(files_.exists(kMarker), rebuild) << what;
    if (rebuild) {
      ASSERT_EQ(OPEN(INVENTRY), 46) << what;
      BUILD(INVENTRY);
      EXPECT_FALSE(files_.exists(kMarker)) << what;
    }
    EXPECT_EQ(check_keys(INVENTRY), std::vector<std::string>{}) << what;
    fill_product(11);
    EXPECT_EQ(GET(INVENTRY, INV_PROD_NO), 0) << what;
    EXPECT_EQ(RECORDS(INV_PROD_NO), 11u) << what;
  }

  FaultyFiles faulty_{files_};
  platform::CriticalFiles critical_{faulty_};
};

// Each failure is asked once and answered Retry. A failed flush has
// forgotten what it did not write: the Retry writes the journal record (or,
// at a checkpoint, every record since the last one) again before it
// flushes again.
TEST_F(ChangeRetryTest, RetryWritesTheChangeAgainBeforeItFlushesAgain) {
  const auto clean = clean_run();
  const struct {
    FaultyFiles::Op op;
    const char* file;
    bool checkpoint;  // the fault hits the checkpoint after the ADD
    bool rebuild;
  } faults[] = {
      {FaultyFiles::Op::kWrite, "INVENTRY.DIRTY", false, false},
      {FaultyFiles::Op::kFlush, "INVENTRY.DIRTY", false, false},
      {FaultyFiles::Op::kWrite, "INVENTRY.DAT", false, true},
      {FaultyFiles::Op::kWrite, "INVENTRY.K03", false, true},
      {FaultyFiles::Op::kFlush, "INVENTRY.DAT", true, true},
      {FaultyFiles::Op::kFlush, "INVENTRY.K02", true, true},
      {FaultyFiles::Op::kFlush, "INVENTRY.DIRTY", true, false},
  };
  for (const auto& f : faults) {
    const std::string what = std::string(f.op == FaultyFiles::Op::kFlush ? "flush of " : "write of ") +
                             f.file + (f.checkpoint ? " at a checkpoint" : "");
    ASSERT_NO_FATAL_FAILURE(prepare());
    Operator::reset();
    if (!f.checkpoint) faulty_.fail(f.op, 1, platform::kGeneralFailure, f.file);
    ASSERT_EQ(ADD(INVENTRY), 0) << what;
    if (f.checkpoint) {
      faulty_.fail(f.op, 1, platform::kGeneralFailure, f.file);
      checkpoint_all();
    }
    EXPECT_EQ(Operator::prompts, 1) << what;
    ASSERT_NO_FATAL_FAILURE(expect_recovered(clean, f.rebuild, what));
  }
}

TEST_F(ChangeRetryTest, FailingKeyFlushesAreAskedOneAtATimeOnTheCallingThread) {
  const auto clean = clean_run();
  ASSERT_NO_FATAL_FAILURE(prepare());
  Operator::reset();
  ASSERT_EQ(ADD(INVENTRY), 0);
  for (const std::string& name : kStored)
    if (name != "INVENTRY.DAT") faulty_.fail(FaultyFiles::Op::kFlush, 1, platform::kGeneralFailure, name);
  checkpoint_all();
  EXPECT_EQ(Operator::prompts, 4);
  EXPECT_EQ(Operator::most_open, 1);
  EXPECT_EQ(Operator::off_thread, 0);
  ASSERT_NO_FATAL_FAILURE(expect_recovered(clean, true, "four key flushes"));
}

// A Retry that fails again is asked again; the change is stored once the
// disk takes it.
TEST_F(ChangeRetryTest, RepeatedFailuresAreAskedUntilTheDiskTakesTheChange) {
  const auto clean = clean_run();
  ASSERT_NO_FATAL_FAILURE(prepare());
  Operator::reset();
  faulty_.fail(FaultyFiles::Op::kFlush, 1, platform::kGeneralFailure, "INVENTRY.DIRTY");
  faulty_.fail(FaultyFiles::Op::kFlush, 2, platform::kGeneralFailure, "INVENTRY.DIRTY");
  faulty_.fail(FaultyFiles::Op::kWrite, 2, platform::kWriteProtected, "INVENTRY.DAT");
  ASSERT_EQ(ADD(INVENTRY), 0);
  EXPECT_EQ(Operator::prompts, 3);
  ASSERT_NO_FATAL_FAILURE(expect_recovered(clean, true, "repeated failures"));
}

}  // namespace
}  // namespace storage::engine_test
