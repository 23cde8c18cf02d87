// A bulk import, and the start-up that finishes it, cut off by a power loss
// at every disk operation in turn, and the start-up cut off again at every
// one of its own. After the power comes back, the start-up (OPEN, and BUILD
// when OPEN reports 46) ends with the file as it was before the import or
// with every row of it, and every key holds every record: never a key
// without a row, never a key file that cannot be opened.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/forwarding_files.h"
#include "platform/memory_files.h"
#include "storage/data_file.h"
#include "storage/engine_test_support.h"
#include "storage/file_ops.h"
#include "tools/import_batch.h"

namespace tools {
namespace {

using namespace storage;
using namespace storage::engine_test;

struct PowerCut {};

bool is_journal(const std::string& path) { return path.ends_with(".DIRTY"); }

// File services over MemoryFiles that lose the power at their n-th disk
// operation counted from arm(): a write, flush, truncate or remove, or an
// open that creates or cuts a file. A file cut by an open (kCreate) or by
// truncate() is cut on the disk at once, as a file system commits a change
// of length on its own; written bytes reach the disk only with a flush.
class PowerCutFiles : public platform::ForwardingFiles {
 public:
  explicit PowerCutFiles(platform::MemoryFiles& disk) : ForwardingFiles(disk) {}
  void arm(int at) {
    at_ = at;
    count_ = 0;
  }
  // A journal's removal never reaches the disk (the power goes before the
  // directory is written).
  bool lose_journal_removal = false;

  std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                       int& error) override {
    const bool cuts = access == platform::Access::kCreate || access == platform::Access::kCreateNew;
    if (cuts) step();
    auto f = inner_files().open(path, access, error);
    if (!f) return nullptr;
    if (cuts) f->flush();
    return std::make_unique<Handle>(*this, std::move(f));
  }
  int remove(const std::string& path) override {
    step();
    if (lose_journal_removal && is_journal(path)) return 0;
    return inner_files().remove(path);
  }

 private:
  class Handle : public platform::ForwardingFile {
   public:
    Handle(PowerCutFiles& owner, std::unique_ptr<platform::File> inner)
        : ForwardingFile(std::move(inner)), owner_(owner) {}
    platform::IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
      owner_.step();
      return inner().write_at(offset, buffer, count);
    }
    int flush() override {
      owner_.step();
      return inner().flush();
    }
    int truncate(uint64_t length) override {
      owner_.step();
      const int error = inner().truncate(length);
      if (!error) inner().flush();
      return error;
    }

   private:
    PowerCutFiles& owner_;
  };
  void step() {
    if (++count_ == at_) throw PowerCut{};
  }
  int at_ = 0;
  int count_ = 0;
};

constexpr long kBefore = 40;
constexpr long kRows = 600;

void fill_product(long n) {
  Record& rec = buffer(INVENTRY);
  rec.clear();
  rec.set_decimal(INV_PRODUCT_NO, static_cast<double>(n));
  rec.set_string(INV_PROD_DESC1, "ITEM " + std::to_string(n * 7919 % 1000));
  rec.set_string(INV_CATEGORY, "TOOLS");
  rec.set_string(INV_LOCATION, "SHELF " + std::to_string(n % 5));
}

ImportBatch new_rows() {
  ImportBatch batch;
  for (long n = 1000; n < 1000 + kRows; ++n) {
    fill_product(n);
    const auto bytes = buffer(INVENTRY).bytes();
    batch.records.insert(batch.records.end(), bytes.begin(), bytes.end());
    batch.replace.push_back(0);
  }
  return batch;
}

class BulkImportPowerTest : public EngineWorld {
 protected:
  // A fresh disk with the file of kBefore products, closed.
  void start(platform::MemoryFiles& disk) {
    use_files(disk);
    reset_engine();
    ASSERT_EQ(CREATE(INVENTRY), 0);
    for (long n = 1; n <= kBefore; ++n) {
      fill_product(n);
      ASSERT_EQ(ADD(INVENTRY), 0);
    }
    reset_engine();
    disk.crash();
  }

  // The import, with the power lost at the n-th disk operation; false when
  // it ran to its end first.
  bool import_cut(platform::MemoryFiles& disk, int n) {
    start(disk);
    PowerCutFiles cut(disk);
    use_files(cut);
    cut.arm(n);
    try {
      EXPECT_EQ(OPEN(INVENTRY), 0);
      EXPECT_EQ(apply_import_batch(INVENTRY, new_rows()), "");
      reset_engine();
      return false;
    } catch (const PowerCut&) {
      engine() = Engine{};  // the program closes nothing
      disk.crash();
      return true;
    }
  }

  // The start-up: OPEN, BUILD on 46; with the power lost at its m-th disk
  // operation (0: never). Returns false when the power was lost.
  bool start_up(platform::MemoryFiles& disk, int m, const std::string& what) {
    PowerCutFiles cut(disk);
    use_files(cut);
    cut.arm(m);
    engine() = Engine{};
    try {
      const int code = OPEN(INVENTRY);
      EXPECT_TRUE(code == 0 || code == 46) << what << ": OPEN " << code;
      if (code == 46) {
        BUILD(INVENTRY);
        EXPECT_EQ(ERROR_CODE(), 0) << what;
      }
      return true;
    } catch (const PowerCut&) {
      engine() = Engine{};
      disk.crash();
      return false;
    } catch (const ProgramHalt& h) {
      ADD_FAILURE() << what << ": halt " << h.code << " " << h.text;
      engine() = Engine{};
      return true;
    }
  }

  // After a full start-up: the file before the import or after it, whole.
  void expect_whole(platform::MemoryFiles& disk, const std::string& what) {
    ASSERT_TRUE(start_up(disk, 0, what));
    OpenFile& of = engine().file(INVENTRY.id);
    ASSERT_TRUE(of.is_open()) << what;
    const uint32_t live = of.data->records();
    EXPECT_TRUE(live == kBefore || live == kBefore + kRows) << what << ": " << live << " records";
    for (const KeyDef* key : INVENTRY.keys) EXPECT_EQ(RECORDS(*key), live) << what << " " << key->name;
    for (long n : {1L, 1000L, 1000L + kRows - 1}) {
      fill_product(n);
      const int want = n < 1000 || live == kBefore + kRows ? 0 : 35;
      EXPECT_EQ(GET(INVENTRY, INV_PROD_NO), want) << what << ": product " << n;
    }
    reset_engine();
    for (const KeyDef* key : INVENTRY.keys) {
      int error = 0;
      auto f =
          disk.open(path("INVENTRY.K0" + std::to_string(key->number)), platform::Access::kReadOnly, error);
      ASSERT_TRUE(f) << what;
      EXPECT_EQ(check_key_file(*f, *key), std::vector<std::string>{}) << what << " " << key->name;
    }
  }
};

TEST_F(BulkImportPowerTest, PowerLossAtEveryStepOfTheImportAndOfTheStartUp) {
  int cuts = 0;
  for (int n = 1;; ++n) {
    platform::MemoryFiles disk;
    if (!import_cut(disk, n)) break;
    const std::string what = "power lost at import step " + std::to_string(n);
    // The start-up cut off again at each of its steps, then a whole one.
    const std::map<std::string, std::vector<uint8_t>> after_cut = [&] {
      std::map<std::string, std::vector<uint8_t>> all;
      for (const std::string name :
           {"INVENTRY.DAT", "INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03", "INVENTRY.K04", "INVENTRY.DIRTY"})
        if (disk.exists(path(name))) all[name] = disk.durable_bytes(path(name));
      return all;
    }();
    for (int m = 1;; ++m) {
      platform::MemoryFiles again;
      for (const auto& [name, bytes] : after_cut) {
        int error = 0;
        auto f = again.open(path(name), platform::Access::kCreate, error);
        f->write_at(0, bytes.data(), bytes.size());
        f->flush();
      }
      const bool ended = start_up(again, m, what + ", start-up step " + std::to_string(m));
      reset_engine();
      if (ended) break;
      ASSERT_NO_FATAL_FAILURE(expect_whole(again, what + ", start-up cut at step " + std::to_string(m)));
    }
    ASSERT_NO_FATAL_FAILURE(expect_whole(disk, what));
    ++cuts;
  }
  EXPECT_GT(cuts, 15);
}

// A finished import leaves no request for a rebuild behind: should the
// journal's removal be lost to a power cut, the next start needs none.
TEST_F(BulkImportPowerTest, LostRemovalOfTheJournalAsksForNoRebuild) {
  platform::MemoryFiles disk;
  start(disk);
  PowerCutFiles cut(disk);
  cut.lose_journal_removal = true;
  use_files(cut);
  ASSERT_EQ(OPEN(INVENTRY), 0);
  ASSERT_EQ(apply_import_batch(INVENTRY, new_rows()), "");
  engine() = Engine{};
  disk.crash();
  ASSERT_TRUE(disk.exists(path("INVENTRY.DIRTY")));
  use_files(disk);
  EXPECT_EQ(OPEN(INVENTRY), 0);
  EXPECT_EQ(RECORDS(INV_PROD_NO), static_cast<uint32_t>(kBefore + kRows));
}

}  // namespace
}  // namespace tools
