// A disk that refuses a write or a flush in the middle of ADD, PUT or
// DELETE: the stop names the file and the error. A refusal of the journal
// leaves the files as the last change left them (the next OPEN needs no
// rebuild); a refusal of the data or key files after the journal took the
// change leaves the journal asking for a rebuild, and the next OPEN replays
// it and reports 46. Either way nothing committed is lost.
#include <map>

#include "platform/faulty_files.h"
#include "storage/batch.h"
#include "storage/engine_test_support.h"

namespace storage::engine_test {
namespace {

using platform::FaultyFiles;

const std::string kMarker = "/mem/INVENTRY.DIRTY";

void fill_product(long n) {
  Record& rec = buffer(INVENTRY);
  rec.clear();
  rec.set_decimal(INV_PRODUCT_NO, static_cast<double>(n));
  rec.set_string(INV_PROD_DESC1, "ITEM " + std::to_string(n % 7));
  rec.set_string(INV_CATEGORY, n % 3 ? "TOOLS" : "");
  rec.set_string(INV_LOCATION, "SHELF " + std::to_string(n % 5));
}

std::vector<uint8_t> bytes_of(const Record& rec) { return {rec.bytes().begin(), rec.bytes().end()}; }

class RecordFaultTest : public EngineWorld {
 protected:
  RecordFaultTest() { use_files(faulty_); }
  ~RecordFaultTest() override {
    reset_engine();  // while faulty_ still stands
    use_files(files_);
  }

  enum class Op { kAdd, kPut, kDelete };

  // A file with 40 committed products (product numbers 1..40, with every
  // fifth one deleted) and the product the operation will work on.
  void prepare(Op op) {
    reset_engine();
    faulty_.clear();
    committed_.clear();
    ASSERT_EQ(CREATE(INVENTRY), 0);
    for (long n = 1; n <= 40; ++n) {
      fill_product(n);
      ASSERT_EQ(ADD(INVENTRY), 0);
      committed_[n] = bytes_of(buffer(INVENTRY));
    }
    for (long n = 5; n <= 40; n += 5) {
      fill_product(n);
      ASSERT_EQ(GET(INVENTRY, INV_PROD_NO), 0);
      ASSERT_EQ(DELETE(INVENTRY), 0);
      committed_.erase(n);
    }
    switch (op) {
      case Op::kAdd:
        fill_product(41);
        break;
      case Op::kPut:
        fill_product(12);
        ASSERT_EQ(GET(INVENTRY, INV_PROD_NO), 0);
        buffer(INVENTRY).set_decimal(INV_PRODUCT_NO, 99);
        buffer(INVENTRY).set_string(INV_PROD_DESC1, "CHANGED");
        buffer(INVENTRY).set_string(INV_CATEGORY, "");
        committed_.erase(12);
        break;
      case Op::kDelete:
        fill_product(13);
        ASSERT_EQ(GET(INVENTRY, INV_PROD_NO), 0);
        committed_.erase(13);
        break;
    }
  }

  static int run(Op op) {
    switch (op) {
      case Op::kAdd:
        return ADD(INVENTRY);
      case Op::kPut:
        return PUT(INVENTRY);
      case Op::kDelete:
        return DELETE(INVENTRY);
    }
    return -1;
  }

  // After a stop: the next start opens the file (rebuilding its keys when
  // OPEN asks for it, as start-up does), and every committed product is
  // found with its bytes; the product of the stopped change is there whole
  // or not at all.
  void expect_recovered(const std::string& what, bool rebuild) {
    reset_engine();  // the program ends
    faulty_.clear();
    ASSERT_EQ(OPEN(INVENTRY), rebuild ? 46 : 0) << what;
    if (rebuild) {
      BUILD(INVENTRY);
      ASSERT_EQ(ERROR_CODE(), 0) << what;
    }
    EXPECT_FALSE(files_.exists(kMarker)) << what;
    ASSERT_EQ(check_keys(INVENTRY), std::vector<std::string>{}) << what;

    // The header agrees with the slots.
    const DataHeader& h = engine().file(FileId::kInventory).data->header();
    uint32_t live = 0, highest = 0, lowest = 0;
    for (uint32_t n = 1; n <= h.slot_count + 1; ++n)
      if (GET(INVENTRY, static_cast<int32_t>(n)) == 0) {
        ++live;
        highest = n;
        if (!lowest) lowest = n;
      }
    EXPECT_EQ(h.slot_count - h.deleted_count, live) << what;
    EXPECT_EQ(h.highest, highest) << what;
    EXPECT_EQ(h.lowest, lowest) << what;
    EXPECT_EQ(RECORDS(INV_PROD_NO), live) << what;

    for (const auto& [n, bytes] : committed_) {
      fill_product(n);
      ASSERT_EQ(GET(INVENTRY, INV_PROD_NO), 0) << what << " product " << n;
      EXPECT_EQ(bytes_of(buffer(INVENTRY)), bytes) << what;
    }
    // The free chain holds: the deleted slots are taken again, and the file
    // stays consistent.
    for (long n = 100; n < 112; ++n) {
      fill_product(n);
      ASSERT_EQ(ADD(INVENTRY), 0) << what;
    }
    EXPECT_EQ(engine().file(FileId::kInventory).data->header().deleted_count, 0u) << what;
    ASSERT_EQ(check_keys(INVENTRY), std::vector<std::string>{}) << what;
  }

  FaultyFiles faulty_{files_};
  std::map<long, std::vector<uint8_t>> committed_;
};

TEST_F(RecordFaultTest, RefusedWriteOrFlushAtEachStepIsRecovered) {
  const struct {
    Op op;
    const char* name;
  } ops[] = {{Op::kAdd, "ADD"}, {Op::kPut, "PUT"}, {Op::kDelete, "DELETE"}};
  for (const auto& o : ops) {
    for (FaultyFiles::Op kind : {FaultyFiles::Op::kWrite, FaultyFiles::Op::kFlush}) {
      // How many of them a clean run of the operation makes: the journal
      // record and its flush, then the data and key files' writes.
      ASSERT_NO_FATAL_FAILURE(prepare(o.op));
      const int before = faulty_.count(kind);
      ASSERT_EQ(run(o.op), 0);
      const int steps = faulty_.count(kind) - before;
      ASSERT_GE(steps, kind == FaultyFiles::Op::kWrite ? 3 : 1) << o.name;

      for (int step = 1; step <= steps; ++step) {
        std::string what = std::string(o.name) + (kind == FaultyFiles::Op::kWrite ? " write " : " flush ") +
                           std::to_string(step);
        ASSERT_NO_FATAL_FAILURE(prepare(o.op));
        faulty_.fail(kind, step, platform::kWriteFault);
        ProgramHalt stop = stop_of([&] { run(o.op); });
        EXPECT_EQ(stop.code, platform::kWriteFault) << what;
        EXPECT_TRUE(stop.text.rfind("/mem/INVENTRY.", 0) == 0 && stop.text.ends_with(" :29"))
            << what << ": " << stop.text;
        // The first write and the flush are the journal's.
        const bool journal = stop.text.rfind(kMarker, 0) == 0;
        EXPECT_EQ(journal, kind == FaultyFiles::Op::kFlush || step == 1) << what;
        ASSERT_NO_FATAL_FAILURE(expect_recovered(what, !journal));
      }
    }
  }
}

TEST_F(RecordFaultTest, DiskFullInTheKeysIsRecovered) {
  ASSERT_NO_FATAL_FAILURE(prepare(Op::kAdd));
  faulty_.disk_full_after(0, "INVENTRY.K03");
  ProgramHalt stop = stop_of([] { ADD(INVENTRY); });
  EXPECT_EQ(stop.code, platform::kDiskFull);
  EXPECT_EQ(stop.text, "/mem/INVENTRY.K03 :39");
  ASSERT_NO_FATAL_FAILURE(expect_recovered("disk full", true));
}

// A batch whose commit stops while its ranges go out to the files (the disk
// fills after the data file's header): its record is whole in the journal,
// so the next start replays it and the whole batch is there.
TEST_F(RecordFaultTest, BatchStoppedWhileGoingOutIsReplayedWhole) {
  ASSERT_NO_FATAL_FAILURE(prepare(Op::kAdd));
  begin_batch();
  for (long n = 200; n < 260; ++n) {
    fill_product(n);
    ASSERT_EQ(ADD(INVENTRY), 0);
    committed_[n] = bytes_of(buffer(INVENTRY));
  }
  faulty_.disk_full_after(kHeaderLength, "INVENTRY.DAT");
  ProgramHalt stop = stop_of([] { commit_batch(); });
  EXPECT_EQ(stop.code, platform::kDiskFull);
  EXPECT_EQ(stop.text, "/mem/INVENTRY.DAT :39");
  ASSERT_NO_FATAL_FAILURE(expect_recovered("batch", true));
}

// Key files left behind by a run that ended between the data write and the
// key writes, without a journal: DELETE finds no entry and stops before
// anything reaches the files, and leaves the journal asking for a rebuild,
// so that the next start rebuilds keys that agree with the data.
TEST_F(RecordFaultTest, StaleKeyFileIsRebuiltAfterTheStopItCauses) {
  ASSERT_EQ(CREATE(INVENTRY), 0);
  fill_product(1);
  ASSERT_EQ(ADD(INVENTRY), 0);
  const std::vector<uint8_t> old_k02 = files_.bytes("/mem/INVENTRY.K02");
  fill_product(2);
  ASSERT_EQ(ADD(INVENTRY), 0);
  reset_engine();
  files_.bytes("/mem/INVENTRY.K02") = old_k02;
  ASSERT_FALSE(files_.exists(kMarker));

  ASSERT_EQ(OPEN(INVENTRY), 0);
  ASSERT_EQ(GET(INVENTRY, 2), 0);
  ProgramHalt stop = stop_of([] { DELETE(INVENTRY); });
  EXPECT_EQ(stop.code, 46);
  EXPECT_EQ(stop.text, "UNABLE TO DELETE KEY");
  reset_engine();
  ASSERT_EQ(OPEN(INVENTRY), 46);
  BUILD(INVENTRY);
  for (const KeyDef* key : INVENTRY.keys) EXPECT_EQ(RECORDS(*key), 2u) << key->name;
  ASSERT_EQ(GET(INVENTRY, 2), 0);
  EXPECT_EQ(DELETE(INVENTRY), 0);
  ASSERT_EQ(GET(INVENTRY, 1), 0);
  EXPECT_EQ(DELETE(INVENTRY), 0);
  EXPECT_EQ(check_keys(INVENTRY), std::vector<std::string>{});
}

// The marker lives while the file has been changed in this run and goes
// with a clean close; reading alone never creates it.
TEST_F(RecordFaultTest, MarkerFollowsChangesAndCleanClose) {
  ASSERT_EQ(CREATE(INVENTRY), 0);
  EXPECT_FALSE(files_.exists(kMarker));
  SET(INV_PROD_NO);
  NEXT(INVENTRY);
  EXPECT_FALSE(files_.exists(kMarker));
  fill_product(1);
  ASSERT_EQ(ADD(INVENTRY), 0);
  EXPECT_TRUE(files_.exists(kMarker));
  EXPECT_EQ(CLOSE(INVENTRY), 0);
  EXPECT_FALSE(files_.exists(kMarker));
  EXPECT_EQ(OPEN(INVENTRY), 0);
}

}  // namespace
}  // namespace storage::engine_test
