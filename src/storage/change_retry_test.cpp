// Retry after a failed write or flush during a change, over file services
// that behave like Linux: a failed flush forgets the bytes it did not write,
// and only flushed bytes survive a crash.
#include <atomic>
#include <map>
#include <thread>

#include "platform/critical_files.h"
#include "platform/faulty_files.h"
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
  ChangeRetryTest() : previous_(platform::set_critical_error_handler(&Operator::answer)) {
    faulty_.on_failed_flush([this](const std::string& p) { files_.lose_unflushed(p); });
    use_files(critical_);
    Operator::reset();
  }
  ~ChangeRetryTest() override {
    reset_engine();  // while the wrappers still stand
    use_files(files_);
    platform::set_critical_error_handler(previous_);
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

  // What the disk holds after the ADD of product 11 without any fault.
  std::map<std::string, std::vector<uint8_t>> clean_run() {
    prepare();
    EXPECT_EQ(ADD(INVENTRY), 0);
    return on_disk();
  }

  // After the run ends normally and the machine loses what was not flushed:
  // the marker is there, the start repairs and re-keys, and product 11 is on
  // file with consistent keys.
  void expect_rekeyed_with_product_11(const std::string& what) {
    reset_engine();
    faulty_.clear();
    files_.crash();
    ASSERT_TRUE(files_.exists(kMarker)) << what;
    ASSERT_EQ(OPEN(INVENTRY), 46) << what;
    BUILD(INVENTRY);
    EXPECT_FALSE(files_.exists(kMarker)) << what;
    EXPECT_EQ(check_keys(INVENTRY), std::vector<std::string>{}) << what;
    fill_product(11);
    EXPECT_EQ(GET(INVENTRY, INV_PROD_NO), 0) << what;
    EXPECT_EQ(RECORDS(INV_PROD_NO), 11u) << what;
  }

  FaultyFiles faulty_{files_};
  platform::CriticalFiles critical_{faulty_};
  platform::CriticalErrorHandler previous_;
};

TEST_F(ChangeRetryTest, RetryWritesTheWholeChangeAgainAndKeepsTheMarker) {
  const auto clean = clean_run();
  reset_engine();
  EXPECT_FALSE(files_.exists(kMarker));

  const struct {
    FaultyFiles::Op op;
    const char* file;
  } faults[] = {
      {FaultyFiles::Op::kFlush, "INVENTRY.DAT"}, {FaultyFiles::Op::kFlush, "INVENTRY.K02"},
      {FaultyFiles::Op::kFlush, "INVENTRY.K04"}, {FaultyFiles::Op::kWrite, "INVENTRY.DAT"},
      {FaultyFiles::Op::kWrite, "INVENTRY.K03"},
  };
  for (const auto& f : faults) {
    const std::string what =
        std::string(f.op == FaultyFiles::Op::kFlush ? "flush of " : "write of ") + f.file;
    ASSERT_NO_FATAL_FAILURE(prepare());
    Operator::reset();
    faulty_.fail(f.op, 1, platform::kGeneralFailure, f.file);
    ASSERT_EQ(ADD(INVENTRY), 0) << what;
    EXPECT_EQ(Operator::prompts, 1) << what;
    EXPECT_EQ(on_disk(), clean) << what;  // every byte of the change reached the disk
    ASSERT_NO_FATAL_FAILURE(expect_rekeyed_with_product_11(what));
  }
}

TEST_F(ChangeRetryTest, FailingKeyFlushesAreAskedOneAtATimeOnTheCallingThread) {
  const auto clean = clean_run();
  ASSERT_NO_FATAL_FAILURE(prepare());
  Operator::reset();
  for (const std::string& name : kStored)
    if (name != "INVENTRY.DAT") faulty_.fail(FaultyFiles::Op::kFlush, 1, platform::kGeneralFailure, name);
  ASSERT_EQ(ADD(INVENTRY), 0);
  EXPECT_EQ(Operator::prompts, 4);
  EXPECT_EQ(Operator::most_open, 1);
  EXPECT_EQ(Operator::off_thread, 0);
  EXPECT_EQ(on_disk(), clean);
  ASSERT_NO_FATAL_FAILURE(expect_rekeyed_with_product_11("four key flushes"));
}

// A Retry that fails again is asked again; the change is stored once the
// disk takes it.
TEST_F(ChangeRetryTest, RepeatedFailuresAreAskedUntilTheDiskTakesTheChange) {
  const auto clean = clean_run();
  ASSERT_NO_FATAL_FAILURE(prepare());
  Operator::reset();
  faulty_.fail(FaultyFiles::Op::kFlush, 1, platform::kGeneralFailure, "INVENTRY.K01");
  faulty_.fail(FaultyFiles::Op::kFlush, 2, platform::kGeneralFailure, "INVENTRY.K01");
  faulty_.fail(FaultyFiles::Op::kWrite, 3, platform::kWriteProtected, "INVENTRY.DAT");
  ASSERT_EQ(ADD(INVENTRY), 0);
  EXPECT_EQ(Operator::prompts, 3);
  EXPECT_EQ(on_disk(), clean);
  ASSERT_NO_FATAL_FAILURE(expect_rekeyed_with_product_11("repeated failures"));
}

}  // namespace
}  // namespace storage::engine_test
