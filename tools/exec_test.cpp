/*
 * Checks exec_script's exact output and exit status on scripts run in a fresh test world with a
 * fixed clock. A table of cases compares the whole output text. Separate tests cover a halt on an
 * unreadable data file and a batch refused by a small journal record limit. One more checks that
 * two identical runs leave byte-identical data files.
 */
#include "tools/exec.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/test_world.h"
#include "storage/batch.h"
#include "storage/engine_state.h"
#include "storage/key_node.h"
#include "storage/record.h"

namespace tools {
namespace {

// A fresh world (platform/test_world.h) for running scripts.
class ExecWorld : public platform::TestWorld {
 public:
  // A fixed clock keeps file stamps the same from run to run, so the byte comparison below can
  // hold.
  ExecWorld() : TestWorld(platform::DateTime{2024, 3, 5, 14, 7, 9, 25}) {}

  // Feeds the script through exec_script and hands back everything it printed, along with its
  // status.
  int run(const std::string& script, std::string& output) {
    std::istringstream in(script);
    std::ostringstream out;
    int status = exec_script(in, out);
    output = out.str();
    return status;
  }
};

// One table row: the exact expected status and the whole expected output text.
struct ScriptCase {
  const char* name;
  const char* script;
  int status;
  const char* output;
};

// Echoes are normalised, so the doubled space in add  CATEGORY prints as one. Strings come back
// padded to their field: Bolts fills ten bytes with five blanks, and the \xb3 byte prints as \xB3.
// The third add, BOLTS, reports 40 and is left out of the later records count of 2. PURCH_PRICE
// -12.345 reads back as -12.35. In the LOCATION case, after put turns B into D, previous reports
// 33 and bof 1; adding E resets both, and next then gives C.
const ScriptCase kScripts[] = {
    {"reads, writes and reports",
     "# categories\n"
     "open CATEGORY\n"
     "create CATEGORY\n"
     "\n"
     "assign CAT:CATEGORY \"Bolts\"\n"
     "add  CATEGORY\n"
     "assign CAT:CATEGORY \"nuts \\xb3\\\"q\\\\\"\n"
     "add CATEGORY\n"
     "assign CAT:CATEGORY \"BOLTS\"\n"
     "add CATEGORY\n"
     "set CAT:CAT_NAME\n"
     "next CATEGORY\n"
     "next CATEGORY\n"
     "next CATEGORY\n"
     "eof CATEGORY\n"
     "previous CATEGORY\n"
     "pointer CATEGORY\n"
     "records CAT:CAT_NAME\n"
     "delete CATEGORY\n"
     "put CATEGORY\n"
     "get CATEGORY 2\n"
     "clear CATEGORY\n"
     "get CATEGORY 1\n"
     "show CATEGORY\n"
     "close CATEGORY\n"
     "close CATEGORY\n",
     0,
     "open CATEGORY => code=2\n"
     "create CATEGORY => code=0\n"
     "assign CAT:CATEGORY \"Bolts\" => code=0\n"
     "add CATEGORY => code=0\n"
     "assign CAT:CATEGORY \"nuts \\xb3\\\"q\\\\\" => code=0\n"
     "add CATEGORY => code=0\n"
     "assign CAT:CATEGORY \"BOLTS\" => code=0\n"
     "add CATEGORY => code=40\n"
     "set CAT:CAT_NAME => code=0\n"
     "next CATEGORY => code=0 CAT:CATEGORY=\"Bolts     \"\n"
     "next CATEGORY => code=0 CAT:CATEGORY=\"nuts \\xB3\\\"q\\\\ \"\n"
     "next CATEGORY => code=33\n"
     "eof CATEGORY => code=33 value=1\n"
     "previous CATEGORY => code=0 CAT:CATEGORY=\"nuts \\xB3\\\"q\\\\ \"\n"
     "pointer CATEGORY => code=0 value=2\n"
     "records CAT:CAT_NAME => code=0 value=2\n"
     "delete CATEGORY => code=0\n"
     "put CATEGORY => code=33\n"
     "get CATEGORY 2 => code=35\n"
     "clear CATEGORY => code=35\n"
     "get CATEGORY 1 => code=0 CAT:CATEGORY=\"Bolts     \"\n"
     "show CATEGORY => code=0 CAT:CATEGORY=\"Bolts     \"\n"
     "close CATEGORY => code=0\n"
     "close CATEGORY => code=37\n"},
    {"numbers and key lookup",
     "create INVENTRY\n"
     "assign INV:PRODUCT_NO 42\n"
     "assign INV:PURCH_PRICE -12.345\n"
     "assign INV:DATE_PURCH 36528\n"
     "add INVENTRY\n"
     "clear INVENTRY\n"
     "assign INV:PRODUCT_NO 42\n"
     "get INVENTRY INV:PROD_NO\n"
     "set INV:PROD_NO INV:PROD_NO\n"
     "skip INVENTRY 5\n"
     "bof INVENTRY\n"
     "records INVENTRY\n",
     0,
     "create INVENTRY => code=0\n"
     "assign INV:PRODUCT_NO 42 => code=0\n"
     "assign INV:PURCH_PRICE -12.345 => code=0\n"
     "assign INV:DATE_PURCH 36528 => code=0\n"
     "add INVENTRY => code=0\n"
     "clear INVENTRY => code=0\n"
     "assign INV:PRODUCT_NO 42 => code=0\n"
     "get INVENTRY INV:PROD_NO => code=0 INV:PRODUCT_NO=42 INV:CATEGORY=\"            \""
     " INV:SERIAL_NO=\"                    \" INV:PROD_DESC1=\"                              \""
     " INV:PROD_DESC2=\"                              \" INV:PROD_DESC3=\"                              \""
     " INV:QUANTITY=0 INV:PURCH_PRICE=-12.35 INV:VENDOR=\"                    \""
     " INV:LOCATION=\"                    \" INV:DATE_PURCH=36528\n"
     "set INV:PROD_NO INV:PROD_NO => code=0\n"
     "skip INVENTRY 5 => code=0\n"
     "bof INVENTRY => code=0 value=0\n"
     "records INVENTRY => code=0 value=0\n"},
    {"a batch between begin and commit",
     "create CATEGORY\n"
     "begin\n"
     "assign CAT:CATEGORY \"A\"\n"
     "add CATEGORY\n"
     "assign CAT:CATEGORY \"B\"\n"
     "add CATEGORY\n"
     "records CAT:CAT_NAME\n"
     "commit\n"
     "records CAT:CAT_NAME\n",
     0,
     "create CATEGORY => code=0\n"
     "begin => code=0\n"
     "assign CAT:CATEGORY \"A\" => code=0\n"
     "add CATEGORY => code=0\n"
     "assign CAT:CATEGORY \"B\" => code=0\n"
     "add CATEGORY => code=0\n"
     "records CAT:CAT_NAME => code=0 value=2\n"
     "commit => code=0\n"
     "records CAT:CAT_NAME => code=0 value=2\n"},
    {"script error stops after the lines before it",
     "create LOCATION\n"
     "assign LOC:LOCATION \"A\"\n"
     "set LOCATION\n"
     "add LOCATION\n",
     2,
     "create LOCATION => code=0\n"
     "assign LOC:LOCATION \"A\" => code=0\n"
     "error line 3: a key expected, not the file LOCATION\n"},
    {"value that does not fit", "assign LOC:LOCATION \"123456789012345678901\"\n", 2,
     "error line 1: string of 21 bytes does not fit LOC:LOCATION\n"},
    {"flags after ADD when the position entry has vanished",
     "create LOCATION\n"
     "assign LOC:LOCATION \"B\"\nadd LOCATION\n"
     "assign LOC:LOCATION \"C\"\nadd LOCATION\n"
     "set LOC:LOCATE\n"
     "next LOCATION\n"
     "get LOCATION 1\n"
     "assign LOC:LOCATION \"D\"\nput LOCATION\n"
     "previous LOCATION\n"
     "bof LOCATION\n"
     "clear LOCATION\n"
     "assign LOC:LOCATION \"E\"\nadd LOCATION\n"
     "eof LOCATION\n"
     "bof LOCATION\n"
     "next LOCATION\n",
     0,
     "create LOCATION => code=0\n"
     "assign LOC:LOCATION \"B\" => code=0\n"
     "add LOCATION => code=0\n"
     "assign LOC:LOCATION \"C\" => code=0\n"
     "add LOCATION => code=0\n"
     "set LOC:LOCATE => code=0\n"
     "next LOCATION => code=0 LOC:LOCATION=\"B                   \"\n"
     "get LOCATION 1 => code=0 LOC:LOCATION=\"B                   \"\n"
     "assign LOC:LOCATION \"D\" => code=0\n"
     "put LOCATION => code=0\n"
     "previous LOCATION => code=33\n"
     "bof LOCATION => code=33 value=1\n"
     "clear LOCATION => code=33\n"
     "assign LOC:LOCATION \"E\" => code=33\n"
     "add LOCATION => code=0\n"
     "eof LOCATION => code=0 value=0\n"
     "bof LOCATION => code=0 value=0\n"
     "next LOCATION => code=0 LOC:LOCATION=\"C                   \"\n"},
    {"next on an empty key", "create VENDORS\nset VEN:NAME\nnext VENDORS\n", 0,
     "create VENDORS => code=0\nset VEN:NAME => code=0\nnext VENDORS => code=33\n"},
};

// A new world for each case, so no case sees files that another left behind.
TEST(Exec, ScriptsGiveTheirExactOutput) {
  for (const ScriptCase& c : kScripts) {
    SCOPED_TRACE(c.name);
    ExecWorld world;
    std::string output;
    EXPECT_EQ(world.run(c.script, output), c.status);
    // The whole text is compared, so any change in spacing or padding fails the case.
    EXPECT_EQ(output, c.output);
  }
}

TEST(Exec, StopPrintsHaltAndEnds) {
  ExecWorld world;
  // VENDORS.DAT is made forty bytes of x, which open cannot accept, so the script halts with code
  // 36 and open CATEGORY never runs.
  world.files.bytes(world.files.full_path("VENDORS.DAT")) = std::vector<uint8_t>(40, 'x');
  std::string output;
  // Only the halt line is printed; the failed open gets no line of its own.
  EXPECT_EQ(world.run("open VENDORS\nopen CATEGORY\n", output), 255);
  EXPECT_EQ(output, "halt code=36 text=\"ERROR IN OPEN\"\n");
}

// A batch too large for one journal record is refused at commit: the script
// stops there, nothing of the batch is on file, and the changes before the
// batch stay.
TEST(Exec, CommitOfABatchTooLargeForTheJournalStopsTheScript) {
  ExecWorld world;
  // A 256-byte journal record limit is too small for the four adds, so the commit is refused.
  storage::set_journal_record_limit(256);
  std::string output;
  // One record is added before the batch, then four more inside it.
  const int status = world.run(
      "create CATEGORY\n"
      "assign CAT:CATEGORY \"kept\"\nadd CATEGORY\n"
      "begin\n"
      "assign CAT:CATEGORY \"A\"\nadd CATEGORY\n"
      "assign CAT:CATEGORY \"B\"\nadd CATEGORY\n"
      "assign CAT:CATEGORY \"C\"\nadd CATEGORY\n"
      "assign CAT:CATEGORY \"D\"\nadd CATEGORY\n"
      "commit\n"
      "records CAT:CAT_NAME\n",
      output);
  // Restored before the ASSERT below can end the test, so the limit does not carry into later
  // tests.
  storage::set_journal_record_limit(UINT64_MAX);
  EXPECT_EQ(status, kExecBatchRefused);
  // The refused line takes the place of commit's usual code report.
  EXPECT_NE(output.find("commit => refused: "), std::string::npos) << output;
  // The line after commit never runs.
  EXPECT_EQ(output.find("records CAT:CAT_NAME"), std::string::npos) << output;
  std::string after;
  // A second run in the same world reopens the file on disk; only kept, added before begin, is
  // counted.
  ASSERT_EQ(world.run("open CATEGORY\nrecords CAT:CAT_NAME\n", after), 0);
  EXPECT_EQ(after, "open CATEGORY => code=0\nrecords CAT:CAT_NAME => code=0 value=1\n");
}

TEST(Exec, FixedClockMakesRunsByteIdentical) {
  const char* script =
      "create CATEGORY\n"
      "assign CAT:CATEGORY \"A\"\nadd CATEGORY\n"
      "assign CAT:CATEGORY \"B\"\nadd CATEGORY\n"
      "assign CAT:CATEGORY \"C\"\nadd CATEGORY\ndelete CATEGORY\n";
  std::vector<uint8_t> first, second;
  std::string output;
  {
    ExecWorld world;
    ASSERT_EQ(world.run(script, output), 0);
    // Each run reads the data file's bytes from its own world before that world goes away.
    first = world.files.bytes(world.files.full_path("CATEGORY.DAT"));
  }
  {
    ExecWorld world;
    ASSERT_EQ(world.run(script, output), 0);
    second = world.files.bytes(world.files.full_path("CATEGORY.DAT"));
  }
  // The same script and clock must give the same bytes, stamps included.
  EXPECT_EQ(first, second);
  // Stamps alternate T, T+1 from the create on: create, three adds, a delete.
  uint32_t time = storage::get_u32(&first[75]);
  // 14:07:09.25 in hundredths is (50400 + 420 + 9) * 100 + 25 = 5082925; one more gives 5082926.
  EXPECT_EQ(time, (14u * 3600 + 7 * 60 + 9) * 100 + 25 + 1);
}

}  // namespace
}  // namespace tools
