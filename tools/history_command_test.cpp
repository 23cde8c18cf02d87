// invtool history: listing a file's changes, pruning, --no-history, and
// what check says of a history.
#include "tools/history_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "storage/file_ops.h"
#include "storage/globals.h"
#include "storage/history.h"
#include "storage/record_ops.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

int64_t g_now = 0;
int64_t now() { return g_now; }

// Each test starts with INVENTRY holding products 10 and 11 as records 1 and 2, imported by anna
// at the fixed clock, so history entries 1 and 2 are those two ADDs and later entries number on
// from 3.
class HistoryCommandTest : public testing::ToolWorld {
 public:
  HistoryCommandTest() {
    // Times shown in UTC, whatever the machine's zone.
    const char* tz = std::getenv("TZ");
    // TZ is kept so the destructor can restore it, or unset it when it was absent; tzset follows
    // every change so local-time conversion sees the new zone.
    saved_tz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC0", 1);
    tzset();
    g_now = 1709647629;  // 2024-03-05 14:07:09 UTC
    storage::set_history_clock(now);
    storage::set_history_user("anna");
    storage::set_history_command("invtool import");
    load(storage::INVENTRY,
         "INV:PRODUCT_NO,INV:PROD_DESC1,INV:QUANTITY\r\n"
         "10,hex bolt,3\r\n"
         "11,nut,5\r\n");
  }
  ~HistoryCommandTest() override {
    if (saved_tz_)
      setenv("TZ", saved_tz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // Sets product N's quantity through the record engine, as a form does.
  static void set_quantity(int product, const char* quantity, const char* user, const char* reason = "") {
    storage::set_history_user(user);
    storage::set_history_command("inventory");
    storage::set_history_reason(reason);
    storage::Record& rec = storage::globals().record(storage::FileId::kInventory);
    rec.clear();
    rec.set_decimal_text(storage::INV_PRODUCT_NO, std::to_string(product));
    ASSERT_EQ(storage::GET(storage::INVENTRY, storage::INV_PROD_NO), 0);
    rec.set_decimal_text(storage::INV_QUANTITY, quantity);
    ASSERT_EQ(storage::PUT(storage::INVENTRY), 0);
    storage::set_history_reason("");
    storage::reset_engine();
  }
  std::optional<std::string> saved_tz_;
};

TEST_F(HistoryCommandTest, ListsAProductsChangesFieldByFieldWithFilters) {
  // Entries made here: 3 is bob's PUT of product 10 (3 -> 7), 4 is bob's PUT of product 11 (5 ->
  // 4), and 5 is anna's PUT of product 10 a day later (7 -> 6).
  g_now += 86400;  // 2024-03-06
  set_quantity(10, "7", "bob", "delivery");
  set_quantity(11, "4", "bob");
  g_now += 86400;  // 2024-03-07
  set_quantity(10, "6", "anna");

  const std::string add =
      "1  2024-03-05 14:07:09  anna  invtool import  ADD 1  INV:PRODUCT_NO 10, INV:PROD_DESC1 hex bolt, "
      "INV:QUANTITY 3\n";
  const std::string put_bob =
      "3  2024-03-06 14:07:09  bob  inventory  PUT 1  INV:QUANTITY 3 -> 7  (delivery)\n";
  const std::string put_anna = "5  2024-03-07 14:07:09  anna  inventory  PUT 1  INV:QUANTITY 7 -> 6\n";
  // --until 2024-03-06 covers that whole day, so entry 3 at 14:07:09 is in and entry 5 on the 7th
  // is out. A start of "2024-03-07 00:00" drops the 6th. A product with no entries, or a file with
  // none, lists nothing and still exits 0.
  const struct {
    std::vector<std::string> words;
    std::string out;
  } cases[] = {
      {{"history", "--product", "10"}, add + put_bob + put_anna},
      {{"history", "INVENTRY", "--record", "1", "--user", "bob"}, put_bob},
      {{"history", "--product", "10", "--since", "2024-03-06", "--until", "2024-03-06"}, put_bob},
      {{"history", "--product", "10", "--since", "2024-03-07 00:00"}, put_anna},
      {{"history", "--product", "12"}, ""},
      {{"history", "LOCATION"}, ""},
  };
  for (const auto& c : cases) {
    const Result r = invtool(c.words);
    EXPECT_EQ(r.status, 0) << c.words[1] << r.err;
    EXPECT_EQ(r.out, c.out) << c.words.size();
  }
  // Product 11 deleted, its record taken by product 12: each product's
  // history is its own.
  storage::set_history_user("carl");
  // The clock still reads 2024-03-07 and the command is still "inventory" from set_quantity. The
  // script makes entry 6, carl's DELETE of record 2, and entry 7, the ADD that puts product 12
  // into record 2.
  const Result swap =
      invtool({"exec", "-"}, nullptr,
              "CLEAR INVENTRY\nASSIGN INV:PRODUCT_NO 11\nGET INVENTRY INV:PROD_NO\nDELETE INVENTRY\n"
              "CLEAR INVENTRY\nASSIGN INV:PRODUCT_NO 12\nADD INVENTRY\n");
  ASSERT_EQ(swap.status, 0) << swap.out << swap.err;
  const Result eleven = invtool({"history", "--product", "11"});
  EXPECT_EQ(eleven.out.substr(0, 2), "2 ") << eleven.out;
  EXPECT_NE(eleven.out.find("\n6  2024-03-07 14:07:09  carl  inventory  DELETE 2  INV:PRODUCT_NO 11, "),
            std::string::npos)
      << eleven.out;
  // Product 11's lines are entries 2, 4 and 6, and none of product 12's, although 12 now sits in
  // record 2.
  EXPECT_EQ(std::count(eleven.out.begin(), eleven.out.end(), '\n'), 3) << eleven.out;
  EXPECT_EQ(invtool({"history", "--product", "12"}).out,
            "7  2024-03-07 14:07:09  carl  inventory  ADD 2  INV:PRODUCT_NO 12\n");
  const Result all = invtool({"history"});
  EXPECT_NE(all.out.find("4  2024-03-06 14:07:09  bob  inventory  PUT 2  INV:QUANTITY 5 -> 4\n"),
            std::string::npos)
      << all.out;
  // CSV gives one CRLF-ended row per changed field, with the reason in its own column.
  const Result csv = invtool({"history", "--product", "10", "--user", "bob", "--csv"});
  EXPECT_EQ(csv.out,
            "entry,time,user,command,operation,record,field,before,after,reason\r\n"
            "3,2024-03-06 14:07:09,bob,inventory,PUT,1,INV:QUANTITY,3,7,delivery\r\n");
  // Each of these is refused as a usage error: a 13th month, a non-numeric product, an unknown
  // file name, and --product on LOCATION.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"history", "--since", "2024-13-01"},
                                              {"history", "--product", "x"},
                                              {"history", "NOFILE"},
                                              {"history", "LOCATION", "--product", "1"}})
    EXPECT_EQ(invtool(bad).status, kUsageError) << bad.back();
}

// Entries 1 and 2 fall before 2024-03-06 and are removed. The next change still gets number 5, so
// numbering continues past the pruned entries.
TEST_F(HistoryCommandTest, PruneKeepsNumbersAndNewEntriesGoOn) {
  g_now += 86400;
  set_quantity(10, "7", "bob");
  set_quantity(10, "8", "bob");
  const Result pruned = invtool({"history", "--prune-before", "2024-03-06"});
  EXPECT_EQ(pruned.status, 0) << pruned.err;
  EXPECT_EQ(pruned.out, "2 entries removed\n");
  set_quantity(10, "9", "bob");
  const Result r = invtool({"history", "--product", "10"});
  EXPECT_EQ(r.out,
            "3  2024-03-06 14:07:09  bob  inventory  PUT 1  INV:QUANTITY 3 -> 7\n"
            "4  2024-03-06 14:07:09  bob  inventory  PUT 1  INV:QUANTITY 7 -> 8\n"
            "5  2024-03-06 14:07:09  bob  inventory  PUT 1  INV:QUANTITY 8 -> 9\n");
  // The pruned history is in order: check says nothing of it.
  const Result check = invtool({"check"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out.find(".HST"), std::string::npos) << check.out;
}

// With --no-history no LOCATION.HST is made. The later PUT with history disabled leaves record 1
// at 9 while entry 1 still shows 3. check reports this as a warning and still exits 0.
TEST_F(HistoryCommandTest, NoHistoryWritesNoneAndCheckWarnsOfTheDifference) {
  const Result quiet =
      invtool({"--no-history", "exec", "-"}, nullptr,
              "CREATE LOCATION\nCLEAR LOCATION\nASSIGN LOC:LOCATION \"SHELF\"\nADD LOCATION\n");
  EXPECT_EQ(quiet.status, 0) << quiet.out << quiet.err;
  EXPECT_FALSE(files.exists("/mem/LOCATION.HST"));
  // A change made with the history off leaves the record unlike its
  // newest entry: check warns of it.
  storage::set_history_enabled(false);
  set_quantity(10, "9", "bob");
  storage::set_history_enabled(true);
  const Result check = invtool({"check"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(
      check.out.find("INVENTRY.HST: warning: record 1 on file differs from its newest history entry (1)"),
      std::string::npos)
      << check.out;
}

// With bulk_rows 2 the three rows go in as one entry covering records 3-5, numbered 3 after the
// fixture's two. Looking up product 21 finds that shared entry.
TEST_F(HistoryCommandTest, ABulkImportIsOneEntryNamingItsRecords) {
  const Result r = import(storage::INVENTRY,
                          "INV:PRODUCT_NO,INV:PROD_DESC1\r\n"
                          "20,a\r\n21,b\r\n22,c\r\n",
                          {.allow_unknown = true, .bulk_rows = 2});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(invtool({"history", "--product", "21"}).out,
            "3  2024-03-05 14:07:09  anna  invtool import  ADD 3-5 (3 records imported at once)\n");
  const Result check = invtool({"check"});
  EXPECT_EQ(check.out.find(".HST"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace tools
