/*
 * Tests backup_files and restore_files between two in-memory directories: BackupWorld fills the
 * data directory through the record operations, keeps a second MemoryFiles as the backup
 * directory, and wraps each call so a test gets its status, output and errors together. The
 * copy-again tests wrap the data directory in ForwardingFiles subclasses whose INVENTRY.DAT
 * handles run a change at a chosen read, so that the change lands while the copy is under way. The
 * other tests cover stale files removed from a backup, refusals that come before anything is
 * written, and .OLD copies kept after a restore that fails midway.
 */
#include "tools/backup.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/faulty_files.h"
#include "platform/forwarding_files.h"
#include "storage/history.h"
#include "storage/record_ops.h"
#include "tools/check.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

// The four data files in the order the expected backup and restore output lists them; dumps()
// walks them so its text covers every record and every key order.
const storage::FileDef* const kFiles[] = {&storage::INVENTRY, &storage::LOCATION, &storage::VENDORS,
                                          &storage::CATEGORY};

// Data files in `data`, a backup directory in `copy`.
class BackupWorld : public testing::ToolWorld {
 public:
  BackupWorld() {
    load(storage::CATEGORY, "CAT:CATEGORY\r\nBolts\r\nÉcrous\r\n");
    load(storage::LOCATION, "LOC:LOCATION\r\nAisle 1\r\n");
    load(storage::VENDORS, "VEN:VENDOR_NAME,VEN:VENDOR_PHONE\r\nAcme,555-0100\r\n");
    std::string csv = "INV:PRODUCT_NO,INV:PROD_DESC1,INV:CATEGORY\r\n";
    // Product numbers 1 to 40; i % 7 makes descriptions recur (products 2, 9, 16 and 23 all get
    // "item 2"), so keys on the description hold equal images.
    for (int i = 1; i <= 40; ++i) csv += std::to_string(i) + ",item " + std::to_string(i % 7) + ",Bolts\r\n";
    load(storage::INVENTRY, csv);
    remove_product(7);  // a free chain in the backup
  }
  // Finds the product through its number key and deletes it; a failed ASSERT ends only this
  // helper. close_all afterwards leaves no file open when backup or restore runs next.
  void remove_product(int number) {
    storage::Record& r = storage::globals().record(storage::FileId::kInventory);
    r.clear();
    r.set_decimal(storage::INV_PRODUCT_NO, number);
    ASSERT_EQ(storage::GET(storage::INVENTRY, storage::INV_PROD_NO), 0);
    ASSERT_EQ(storage::DELETE(storage::INVENTRY), 0);
    storage::close_all();
  }
  // Same lookup as remove_product, then PUT with only the description changed, so the record keeps
  // its slot and is changed in place.
  void rename_product(int number, const std::string& description) {
    storage::Record& r = storage::globals().record(storage::FileId::kInventory);
    r.clear();
    r.set_decimal(storage::INV_PRODUCT_NO, number);
    ASSERT_EQ(storage::GET(storage::INVENTRY, storage::INV_PROD_NO), 0);
    r.set_string(storage::INV_PROD_DESC1, description);
    ASSERT_EQ(storage::PUT(storage::INVENTRY), 0);
    storage::close_all();
  }
  // Every data file dumped, in record order and in the order of each key.
  std::string dumps() {
    // Each dump error fails the test through EXPECT; the returned text is compared whole before a
    // backup and after a restore.
    std::ostringstream out;
    for (const storage::FileDef* f : kFiles) {
      EXPECT_EQ(dump_file(*f, nullptr, out), "");
      for (const storage::KeyDef* k : f->keys) EXPECT_EQ(dump_file(*f, k, out), "");
    }
    return out.str();
  }
  Result backup(platform::Files& from) {
    std::ostringstream out, err;
    int status = backup_files(from, copy, out, err);
    return {status, out.str(), err.str()};
  }
  // Passes consent with yes set, so restore replaces existing files without asking.
  Result restore(platform::Files& into) {
    std::ostringstream out, err;
    int status = restore_files(copy, into, {.yes = true}, out, err);
    return {status, out.str(), err.str()};
  }
  bool exists(platform::MemoryFiles& in, const char* name) { return in.exists(in.full_path(name)); }

  // data names the same MemoryFiles the loads write into; copy is a separate, initially empty
  // directory used as the backup target.
  platform::MemoryFiles& data = files;
  platform::MemoryFiles copy;
};

TEST_F(BackupWorld, BackupKeepsCheckedDataFilesAndRestoreBringsThemBackWithKeysRebuilt) {
  copy.bytes(copy.full_path("INVENTRY.K02")) = {1, 2, 3};  // stale files of an older backup
  copy.bytes(copy.full_path("CATEGORY.DIRTY")) = {};
  // Taken before the backup, so matching it after the restore shows that every record and every
  // key order came back.
  const std::string before = dumps();
  Result r = backup(data);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "INVENTRY.DAT: copied and checked\n"
            "LOCATION.DAT: copied and checked\n"
            "VENDORS.DAT: copied and checked\n"
            "CATEGORY.DAT: copied and checked\n");
  // Backup copies only data files: the key files from the data directory never arrive, and the
  // stale K02 and DIRTY files already in copy are removed.
  for (const char* name : {"INVENTRY.K01", "INVENTRY.K02", "CATEGORY.K01", "CATEGORY.DIRTY"})
    EXPECT_FALSE(exists(copy, name)) << name;
  // Nothing changes during this copy, so the backup is byte-for-byte the data file.
  EXPECT_EQ(copy.bytes(copy.full_path("INVENTRY.DAT")), data.bytes(data.full_path("INVENTRY.DAT")));

  // Later changes, and a key file gone missing: the restore undoes both.
  load(storage::INVENTRY, "INV:PRODUCT_NO,INV:PROD_DESC1\r\n100,later\r\n");
  remove_product(3);
  data.remove(data.full_path("CATEGORY.K01"));
  // Product 100 was added and product 3 deleted since the backup, and CATEGORY.K01 is gone;
  // restore must undo all three.
  r = restore(data);
  ASSERT_EQ(r.status, 0) << r.err;
  // Taken from the first "restored" line on, because the lines before it list the records that
  // will be lost or changed.
  EXPECT_EQ(r.out.substr(r.out.find("INVENTRY.DAT: restored")),
            "INVENTRY.DAT: restored, keys rebuilt\n"
            "LOCATION.DAT: restored, keys rebuilt\n"
            "VENDORS.DAT: restored, keys rebuilt\n"
            "CATEGORY.DAT: restored, keys rebuilt\n");
  EXPECT_EQ(dumps(), before);
  std::ostringstream report;
  EXPECT_TRUE(check_files(report)) << report.str();
  // The history took the restore: product 3 back, product 100 gone, each
  // record agreeing with its newest entry.
  EXPECT_EQ(report.str().find(".HST"), std::string::npos) << report.str();
  std::vector<storage::HistoryEntry> history;
  ASSERT_EQ(storage::read_history(storage::INVENTRY, 0, history), "");
  // The restore wrote history entries for the records it brought back and took away; the newest
  // two are an ADD and then a DELETE.
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history[history.size() - 2].op, storage::HistoryOp::kAdd);
  EXPECT_EQ(history.back().op, storage::HistoryOp::kDelete);
  // A restore that passes check removes its .OLD copies and leaves no rebuild journal behind.
  for (const char* name : {"INVENTRY.OLD", "CATEGORY.OLD", "INVENTRY.DIRTY"})
    EXPECT_FALSE(exists(data, name));
}

TEST_F(BackupWorld, AFileChangedDuringTheCopyIsCopiedAgain) {
  // The first read past the header adds a product, as a running program would.
  class Changing : public platform::ForwardingFiles {
   public:
    Changing(platform::Files& inner, std::function<void()> change)
        : ForwardingFiles(inner), change_(change) {}
    std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                         int& error) override {
      auto file = inner_files().open(path, access, error);
      if (!file || path.find("INVENTRY.DAT") == std::string::npos) return file;
      return std::make_unique<Handle>(std::move(file), change_);
    }

   private:
    class Handle : public platform::ForwardingFile {
     public:
      Handle(std::unique_ptr<platform::File> inner, std::function<void()>& change)
          : ForwardingFile(std::move(inner)), change_(change) {}
      platform::IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
        // std::exchange clears the shared function before calling it, so the change runs once in
        // total, on the first read past the header, and the second copy attempt reads undisturbed.
        if (offset > 0 && change_) std::exchange(change_, nullptr)();
        return inner().read_at(offset, buffer, count);
      }

     private:
      // A reference to the wrapper's member, shared by every handle opened across attempts, which
      // is what limits the change to one run.
      std::function<void()>& change_;
    };
    std::function<void()> change_;
  } changing(data, [&] { load(storage::INVENTRY, "INV:PRODUCT_NO\r\n500\r\n"); });

  Result r = backup(changing);
  ASSERT_EQ(r.status, 0) << r.err;
  // First attempt: the header is read, then the slot read adds product 500, so the second look
  // differs and the file is copied again; the second attempt matches.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "INVENTRY.DAT: copied and checked (copied 2 times)");
  EXPECT_EQ(copy.bytes(copy.full_path("INVENTRY.DAT")), data.bytes(data.full_path("INVENTRY.DAT")));
}

// A change goes out header first: a copy that starts while a change is
// half written meets a header that counts a slot not yet there, a slot its
// header already calls deleted, or a slot its header already stamped and
// that changes under the copy. Each is copied again once the change is
// whole, never reported as a failure nor kept half done.
TEST_F(BackupWorld, AChangeCaughtBetweenItsHeaderAndItsSlotIsCopiedAgain) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  auto add = [&](int product) {
    load(storage::INVENTRY, "INV:PRODUCT_NO\r\n" + std::to_string(product) + "\r\n");
  };
  // The cases run in order on one file, each starting from the file the previous case finished;
  // the DELETE leaves slot 12 free.
  const Case cases[] = {
      {"ADD into the deleted slot 7", [&] { add(500); }},
      {"ADD at the end", [&] { add(501); }},
      {"DELETE", [&] { remove_product(12); }},
      {"PUT", [&] { rename_product(5, "renamed"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = data.full_path("INVENTRY.DAT");
    // before and after are the whole file around the change; for ADD at the end, after is one slot
    // longer than before.
    const std::vector<uint8_t> before = data.bytes(path);
    c.change();
    const std::vector<uint8_t> after = data.bytes(path);
    // The file as the copy first meets it: the new header over the old slots.
    std::vector<uint8_t> half = before;
    // half keeps the length of before, so after ADD at the end its header counts a slot the file
    // does not yet have.
    std::copy_n(after.begin(), storage::kHeaderLength, half.begin());
    data.bytes(path) = half;

    // The change finishes once the copy has read the half-written file.
    class Finishing : public platform::ForwardingFiles {
     public:
      Finishing(platform::Files& inner, std::function<void()> finish)
          : ForwardingFiles(inner), finish_(std::move(finish)) {}
      std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                           int& error) override {
        auto file = inner_files().open(path, access, error);
        if (!file || path.find("INVENTRY.DAT") == std::string::npos) return file;
        return std::make_unique<Handle>(std::move(file), *this);
      }

     private:
      class Handle : public platform::ForwardingFile {
       public:
        Handle(std::unique_ptr<platform::File> inner, Finishing& owner)
            : ForwardingFile(std::move(inner)), owner_(owner) {}
        // Armed by the first read past the header, done at the next read of
        // the header.
        platform::IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
          if (offset > 0) owner_.armed_ = true;
          // The finish runs when the copy reads the header for its second look; that header equals
          // the one it first read, so the copy must notice the change through its compared slots,
          // the short file or check.
          if (offset == 0 && owner_.armed_ && owner_.finish_) std::exchange(owner_.finish_, nullptr)();
          return inner().read_at(offset, buffer, count);
        }

       private:
        Finishing& owner_;
      };
      std::function<void()> finish_;
      // Kept on the wrapper, not on a handle, so a read past the header on one handle arms the
      // finish for a header read on any later handle.
      bool armed_ = false;
    } finishing(data, [&] { data.bytes(path) = after; });

    Result r = backup(finishing);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "INVENTRY.DAT: copied and checked (copied 2 times)");
    // The backup holds the finished file, never the half-written one.
    EXPECT_EQ(copy.bytes(copy.full_path("INVENTRY.DAT")), after);
  }
}

TEST_F(BackupWorld, TheDataDirectoryIsNoBackupDirectory) {
  const std::vector<uint8_t> before = data.bytes(data.full_path("INVENTRY.DAT"));
  std::ostringstream out, err;
  // Both refusals come before any file is touched: the data file is unchanged and its key file is
  // still there.
  EXPECT_EQ(backup_files(data, data, out, err), 1);
  EXPECT_EQ(restore_files(data, data, {.yes = true}, out, err), 1);
  EXPECT_EQ(err.str(),
            "invtool: backup: the backup directory is the data directory\n"
            "invtool: restore: the backup directory is the data directory\n");
  EXPECT_EQ(data.bytes(data.full_path("INVENTRY.DAT")), before);
  EXPECT_TRUE(exists(data, "INVENTRY.K01"));
}

TEST_F(BackupWorld, RestoreRefusesHeldFilesAndADamagedBackupBeforeWritingAnything) {
  ASSERT_EQ(backup(data).status, 0);
  load(storage::INVENTRY, "INV:PRODUCT_NO\r\n100\r\n");
  const std::vector<uint8_t> now = data.bytes(data.full_path("INVENTRY.DAT"));

  int error = 0;
  // Deny-write access held by the test itself, so restore finds VENDORS.DAT held by another
  // program and refuses before writing.
  auto holder = data.open(data.full_path("VENDORS.DAT"), platform::Access::kReadWriteDenyWrite, error);
  ASSERT_TRUE(holder);
  Result r = restore(data);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "invtool: restore: /mem/VENDORS.DAT is held by another program; close it first; nothing restored\n");
  // Released so the next restore gets past the held-file check and fails on the damaged backup
  // instead.
  holder.reset();

  copy.bytes(copy.full_path("LOCATION.DAT"))[9] ^= 1;  // the deleted count
  r = restore(data);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "invtool: restore: the backup fails check; nothing restored");
  // The check of the backup comes before any replacement, so the data file is unchanged and no
  // .OLD copy was made.
  EXPECT_EQ(data.bytes(data.full_path("INVENTRY.DAT")), now);
  EXPECT_FALSE(exists(data, "INVENTRY.OLD"));
}

TEST_F(BackupWorld, ARestoreCutShortKeepsTheReplacedFiles) {
  ASSERT_EQ(backup(data).status, 0);
  load(storage::INVENTRY, "INV:PRODUCT_NO\r\n100\r\n");
  const std::vector<uint8_t> replaced = data.bytes(data.full_path("INVENTRY.DAT"));
  platform::FaultyFiles faulty(data);
  // Every data file has been replaced by the time this key is rebuilt, so the failure comes after
  // INVENTRY.DAT was overwritten.
  faulty.disk_full_after(0, "CATEGORY.K01");  // the last key file to be rebuilt
  Result r = restore(faulty);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("invtool: the replaced INVENTRY.DAT is kept as /mem/INVENTRY.OLD\n"),
            std::string::npos)
      << r.err;
  // The .OLD copy holds the data file as it was before the restore, including product 100.
  EXPECT_EQ(data.bytes(data.full_path("INVENTRY.OLD")), replaced);
  EXPECT_TRUE(exists(data, "CATEGORY.DIRTY"));  // the next start rebuilds its keys
}

}  // namespace
}  // namespace tools
