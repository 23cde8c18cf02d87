// The commands that read the data files first finish what a journal left by
// a crash holds, as the program's start-up does; where they cannot (the
// files cannot be written) they refuse rather than read files that lack
// changes which had returned.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/record_ops.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

using storage::INVENTRY;

class CrashLeftJournal : public testing::ToolWorld {
 public:
  // Product 1 on the disk; products 2, 3 and 4 added (their ADDs returned),
  // then the power went: only the journal holds them.
  void crash_after_adds() {
    load(storage::CATEGORY, "CAT:CATEGORY\r\nBolts\r\n");
    load(INVENTRY,
         "INV:PRODUCT_NO,INV:PROD_DESC1,INV:CATEGORY,INV:QUANTITY,INV:PURCH_PRICE\r\n"
         "1,first,Bolts,1,1.00\r\n");
    storage::Record& r = storage::globals().record(storage::FileId::kInventory);
    for (int n = 2; n <= 4; ++n) {
      r.clear();
      r.set_decimal(storage::INV_PRODUCT_NO, n);
      r.set_string(storage::INV_PROD_DESC1, "returned " + std::to_string(n));
      r.set_string(storage::INV_CATEGORY, "Bolts");
      r.set_decimal(storage::INV_QUANTITY, n);
      r.set_decimal_text(storage::INV_PURCH_PRICE, "2.50");
      ASSERT_EQ(storage::ADD(INVENTRY), 0);
    }
    files.crash();
    storage::engine() = storage::Engine{};  // the program is gone
    ASSERT_TRUE(files.exists(files.full_path("INVENTRY.DIRTY")));
    ASSERT_EQ(dump_raw().find("returned"), std::string::npos) << "the data file holds the adds already";
  }
  // The data file as it lies on the disk, read without the tool's commands.
  std::string dump_raw() {
    std::ostringstream out;
    dump_file(INVENTRY, nullptr, out);
    return out.str();
  }
};

TEST_F(CrashLeftJournal, EachReaderFirstReplaysTheJournal) {
  struct Case {
    std::vector<std::string> args;
    std::string shows;  // in the output, once the journal has been replayed
  };
  const Case cases[] = {
      {{"dump", "INVENTRY"}, "4,Bolts,,returned 4,,,4,2.50,,,\r\n"},
      {{"dump", "INVENTRY", "INV:PROD_DESC"}, "3,Bolts,,returned 3,,,3,2.50,,,\r\n"},
      {{"check"}, "INVENTRY.DAT: 4 slots, 4 live, 0 deleted: ok"},
      {{"report", "value", "--by", "category"},
       "Bolts                4              10                23.50\n"},
      {{"report", "low-stock", "--below", "10"}, "returned 4"},
      {{"report", "reorder", "--below", "10"}, "returned 4"},
      {{"find", "returned 4"}, "returned 4"},
      {{"reorder", "4", "7"}, "product 4: reorder level 7"},  // on file only once replayed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    files = platform::MemoryFiles{};
    storage::reset_engine();
    crash_after_adds();
    Result r = invtool(c.args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(files.exists(files.full_path("INVENTRY.DIRTY")));
    EXPECT_NE(dump_raw().find("returned 4"), std::string::npos);
  }
}

TEST_F(CrashLeftJournal, ABackupHoldsEveryChangeThatReturned) {
  crash_after_adds();
  platform::MemoryFiles copy;
  Result r = invtool({"backup", "DIR"}, &copy);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  platform::Services s = services();
  s.files = &copy;
  platform::ServicesScope in_copy(s);
  EXPECT_NE(dump_raw().find("returned 4"), std::string::npos) << dump_raw();
}

// A journal that cannot be replayed here (the disk is read-only): every
// reader refuses, and a backup reports no success.
TEST_F(CrashLeftJournal, ReadersRefuseWhereTheJournalCannotBeReplayed) {
  crash_after_adds();
  testing::ReadOnlyDisk read_only(files);
  services().files = &read_only;
  platform::MemoryFiles copy;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"dump", "INVENTRY"},
                                               {"check"},
                                               {"report", "value", "--by", "vendor"},
                                               {"report", "low-stock", "--below", "1"},
                                               {"report", "reorder", "--below", "1"},
                                               {"find", "returned"},
                                               {"reorder", "4"},
                                               {"backup", "DIR"}}) {
    SCOPED_TRACE(args[0]);
    Result r = invtool(args, &copy);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("INVENTRY.DIRTY"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("write-protected"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("copied and checked"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("all files consistent"), std::string::npos) << r.out;
  }
  services().files = &files;
  EXPECT_TRUE(files.exists(files.full_path("INVENTRY.DIRTY")));
}

// While another program holds the file it has replayed the journal itself
// (the journal beside it is its own): reading goes on, the journal stays.
TEST_F(CrashLeftJournal, AFileHeldByAnotherProgramIsReadAsItStands) {
  crash_after_adds();
  int error = 0;
  auto holder = files.open(files.full_path("INVENTRY.DAT"), platform::Access::kReadWriteDenyWrite, error);
  ASSERT_TRUE(holder);
  Result r = invtool({"dump", "INVENTRY"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1,Bolts,,first"), std::string::npos) << r.out;
  EXPECT_TRUE(files.exists(files.full_path("INVENTRY.DIRTY")));
}

}  // namespace
}  // namespace tools
