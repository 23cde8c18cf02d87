// Commands that replace records say what will change and ask first: on a
// terminal they wait for a yes; without one they need --yes and otherwise
// change nothing. `import --check` only reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tools/backup.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

class AskFirst : public testing::ToolWorld {
 public:
  // Each test starts from two category records, Bolts and Nuts.
  AskFirst() { load(storage::CATEGORY, "CAT:CATEGORY\r\nBolts\r\nNuts\r\n"); }
  // The CSV files are on the real disk, not in the memory files, so they are removed here.
  ~AskFirst() override {
    for (const std::string& path : written_) std::remove(path.c_str());
  }
  // A CSV file on the real disk, as import reads it. Each test process
  // names its own, since the tests run side by side.
  std::string csv(const std::string& text) {
    // The process id and the count of files already written make every name distinct, e.g.
    // ask_first_4321_0.csv and then ask_first_4321_1.csv.
    std::string path = ::testing::TempDir() + "ask_first_" + std::to_string(::getpid()) + "_" +
                       std::to_string(written_.size()) + ".csv";
    std::ofstream(path, std::ios::binary) << text;
    written_.push_back(path);
    return path;
  }

 private:
  std::vector<std::string> written_;
};

TEST_F(AskFirst, ImportReplaceSaysWhatItReplacesAndWaitsForAYes) {
  const std::string before = dump(storage::CATEGORY);
  // NUTS takes the place of Nuts, and Washers is new, so the plan is one add and one replace.
  const std::string path = csv("CAT:CATEGORY\r\nNUTS\r\nWashers\r\n");
  const std::string plan = "CATEGORY.DAT: 1 to add (Washers), 1 to replace (NUTS)\n";
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    bool terminal;
    const char* typed;
    int status;
    bool written;
  };
  // Only --yes, or a typed yes at a terminal, writes. A typed y without a terminal is ignored, and
  // --check exits 0 without writing.
  const Case cases[] = {
      {"no terminal", {}, false, "y\n", 1, false},  {"answered no", {}, true, "n\n", 1, false},
      {"nothing answered", {}, true, "", 1, false}, {"checked only", {"--check"}, false, "", 0, false},
      {"--yes", {"--yes"}, false, "", 0, true},     {"answered yes", {}, true, "y\n", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"import", "CATEGORY", path, "--replace"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Result r = invtool(args, nullptr, c.typed, c.terminal);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // Every case prints the same plan first, whatever it then does.
    EXPECT_EQ(r.out.substr(0, plan.size()), plan) << r.out;
    if (c.written) {
      EXPECT_EQ(dump(storage::CATEGORY), "CAT:CATEGORY\r\nBolts\r\nNUTS\r\nWashers\r\n");
      // After a write, the files and engine are reset and reloaded, so the next case again starts
      // from Bolts and Nuts.
      files = platform::MemoryFiles{};  // back as it was, for the next case
      storage::reset_engine();
      load(storage::CATEGORY, "CAT:CATEGORY\r\nBolts\r\nNuts\r\n");
    } else {
      EXPECT_EQ(dump(storage::CATEGORY), before);
    }
  }
  // Without a terminal the refusal says how to go on.
  Result r = invtool({"import", "CATEGORY", path, "--replace"});
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  // Adding only replaces nothing: no question.
  r = invtool({"import", "CATEGORY", csv("CAT:CATEGORY\r\nScrews\r\n"), "--replace"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(AskFirst, ImportCheckReportsProblemsAndWritesNothing) {
  const std::string before = dump(storage::CATEGORY);
  // Bolts is already record 1. The check reports the line, column and field, exits 1 and writes
  // nothing.
  Result r = invtool({"import", "CATEGORY", csv("CAT:CATEGORY\r\nBolts\r\n"), "--check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "line 2, column 1 (CAT:CATEGORY): Bolts is already on file (record 1)\n");
  EXPECT_EQ(dump(storage::CATEGORY), before);
}

TEST_F(AskFirst, RestoreSaysWhatTheBackupLacksAndWaitsForAYes) {
  load(storage::INVENTRY, "INV:PRODUCT_NO,INV:PROD_DESC1\r\n7,bolt\r\n8,nut\r\n");
  platform::MemoryFiles copy;
  std::ostringstream out, err;
  ASSERT_EQ(backup_files(files, copy, out, err), 0) << err.str();
  // After the backup, Screws is added and product 8 is changed, so the restore plan shows one
  // record lost and one changed.
  load(storage::CATEGORY, "CAT:CATEGORY\r\nScrews\r\n");  // added after the backup
  ASSERT_EQ(import(storage::INVENTRY, "INV:PRODUCT_NO,INV:PROD_DESC1\r\n8,washer\r\n",
                   {.replace = true, .allow_unknown = true, .consent = {.yes = true}})
                .status,
            0);
  const std::string now = dump(storage::CATEGORY);

  Result r = invtool({"restore", "DIR"}, &copy);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("CATEGORY.DAT: 1 record here is not in the backup and will be lost: Screws\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("INVENTRY.DAT: 1 record goes back to the backup's version: 8\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  EXPECT_EQ(dump(storage::CATEGORY), now);

  // Answering no at a terminal leaves the files as they are. Answering yes restores the backup's
  // two categories.
  r = invtool({"restore", "DIR"}, &copy, "no\n", true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dump(storage::CATEGORY), now);

  r = invtool({"restore", "DIR"}, &copy, "yes\n", true);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(dump(storage::CATEGORY), "CAT:CATEGORY\r\nBolts\r\nNuts\r\n");

  // Screws is added again, then --yes restores without a terminal.
  load(storage::CATEGORY, "CAT:CATEGORY\r\nScrews\r\n");
  r = invtool({"restore", "DIR", "--yes"}, &copy);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(dump(storage::CATEGORY), "CAT:CATEGORY\r\nBolts\r\nNuts\r\n");
}

}  // namespace
}  // namespace tools
