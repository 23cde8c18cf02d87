/*
 * Exercises the receive, sell and adjust commands and import --movements against a ToolWorld that
 * starts with product 12 holding 10 and product 7 holding 0. Results are checked three ways: the
 * dump of INVENTRY, the reasons in each record's history, and, for refusals, the raw bytes of
 * INVENTRY.DAT. Command-line cases each start from freshly loaded files and a reset engine, while
 * the CSV cases check that rows are booked in order, that every bad row is reported and that
 * nothing is written.
 */
#include "tools/movements.h"

#include <gtest/gtest.h>

#include <sstream>

#include "storage/history.h"
#include "tools/check.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

using storage::INVENTRY;

// The dump header, in the field order that expected() fills in.
const char kHeader[] =
    "INV:PRODUCT_NO,INV:CATEGORY,INV:SERIAL_NO,INV:PROD_DESC1,INV:PROD_DESC2,INV:PROD_DESC3,INV:QUANTITY,"
    "INV:PURCH_PRICE,INV:VENDOR,INV:LOCATION,INV:DATE_PURCH\r\n";

class MovementWorld : public testing::ToolWorld {
 public:
  MovementWorld() { products(); }
  void products() {
    // Loading gives each of the two records one history entry, which the reason counts below
    // include.
    load(INVENTRY, std::string(kHeader) +
                       "12,Bolts,SN-1,hex bolt,,,10,0.25,Acme,Aisle 1,2024-03-05\r\n"
                       "7,Nuts,,nut,,,0,1.00,Acme,Aisle 2,\r\n");
  }
  // words[0] is the command; the rest are passed as its words.
  Result move(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    std::vector<std::string> rest(words.begin() + 1, words.end());
    int status = stock_movement(words[0], rest, out, err);
    return {status, out.str(), err.str()};
  }
  // The CSV text is passed directly, so the file name "rows.csv" is only a word and is never read.
  Result book_csv(const std::string& csv, std::vector<std::string> words = {}) {
    words.insert(words.begin(), {"--movements", "rows.csv"});
    std::ostringstream out, err;
    int status = import_movements(words, csv, out, err);
    return {status, out.str(), err.str()};
  }
  // The reasons of the history entries of a record, oldest first.
  static std::vector<std::string> reasons(uint32_t record) {
    std::vector<storage::HistoryEntry> entries;
    EXPECT_EQ(storage::read_history(INVENTRY, record, entries), "");
    std::vector<std::string> texts;
    for (const storage::HistoryEntry& e : entries) texts.push_back(e.reason);
    return texts;
  }
  // Raw bytes of the data file, used to prove that a refused run changed nothing at all.
  std::vector<uint8_t>& data() { return files.bytes(files.full_path("INVENTRY.DAT")); }
  // The dump of the two products with product 12 holding `twelve` and
  // product 7 holding `seven` on hand.
  static std::string expected(int twelve, int seven) {
    return std::string(kHeader) + "12,Bolts,SN-1,hex bolt,,," + std::to_string(twelve) +
           ",0.25,Acme,Aisle 1,2024-03-05\r\n7,Nuts,,nut,,," + std::to_string(seven) +
           ",1.00,Acme,Aisle 2,\r\n";
  }
};

// Product 12 holds 10. Each movement runs on a fresh pair of products.
TEST_F(MovementWorld, MovementsChangeTheQuantityOnlyWhenTheResultIsInRange) {
  struct Case {
    std::vector<std::string> words;
    int status;
    int after;            // product 12's quantity afterwards
    std::string message;  // out on success, err otherwise
  };
  const Case cases[] = {
      {{"receive", "12", "5"}, 0, 15, "product 12: quantity on hand 10 -> 15\n"},
      {{"sell", "12", "4", "--reason", "till 2"}, 0, 6, "product 12: quantity on hand 10 -> 6\n"},
      {{"sell", "12", "10"}, 0, 0, "product 12: quantity on hand 10 -> 0\n"},
      {{"adjust", "12", "+3"}, 0, 13, "product 12: quantity on hand 10 -> 13\n"},
      {{"adjust", "12", "-10"}, 0, 0, "product 12: quantity on hand 10 -> 0\n"},
      {{"adjust", "12", "=0"}, 0, 0, "product 12: quantity on hand 10 -> 0\n"},
      {{"adjust", "12", "=9999999"}, 0, 9999999, "product 12: quantity on hand 10 -> 9999999\n"},
      {{"sell", "12", "11"},
       1,
       10,
       "invtool: product 12 has 10 on hand; -11 would leave -1; nothing changed\n"},
      {{"receive", "12", "9999990"},
       1,
       10,
       "invtool: product 12 has 10 on hand; +9999990 would pass the most a quantity holds, 9999999; nothing "
       "changed\n"},
      {{"receive", "99", "1"}, 1, 10, "invtool: product 99 is not on file; nothing changed\n"},
  };
  // Each case runs on fresh in-memory files and a reset engine, so product 12 always starts at 10
  // and the cases cannot affect one another.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    files = platform::MemoryFiles{};
    storage::reset_engine();
    products();
    const Result r = move(c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(c.status == 0 ? r.out : r.err, c.message);
    // Product 7 is never moved here, so it stays at 0 in every case.
    EXPECT_EQ(dump(INVENTRY), expected(c.after, 0));
    // A movement is one change: one entry more, with its reason.
    const std::vector<std::string> r12 = reasons(1);
    // Record 1 is product 12: the load's entry, plus one more only when the movement was booked.
    EXPECT_EQ(r12.size(), c.status == 0 ? 2u : 1u);
    if (c.status == 0) {
      // Only the sell case with --reason has five words; every other booked movement records an
      // empty reason.
      EXPECT_EQ(r12.back(), c.words.size() == 5 ? c.words[4] : "");
    }
  }
  std::ostringstream report;
  EXPECT_TRUE(check_files(report)) << report.str();
}

TEST_F(MovementWorld, WrongWordsAreRefusedBeforeAnyFileIsTouched) {
  const std::vector<uint8_t> before = data();
  // Each set of words is refused during parsing with status 2, before any file is opened.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"receive", "12", "0"},
           {"receive", "12", "+5"},  // receive and sell take a plain quantity
           {"sell", "12", "-5"},
           {"receive", "12", "1.5"},
           {"receive", "12", "10000000"},
           {"receive", "x", "5"},
           {"receive", "0", "5"},
           {"receive", "12"},
           {"receive", "12", "5", "--why", "x"},
           {"receive", "12", "5", "--reason"},
           {"adjust", "12", "5"},  // a bare number could be meant either way
           {"adjust", "12", "+0"},
           {"adjust", "12", "*3"},
           {"adjust", "12", "=-1"},
       }) {
    const Result r = move(words);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(words);
    EXPECT_NE(r.err.find("wants a product number"), std::string::npos) << r.err;
  }
  EXPECT_EQ(data(), before);
}

TEST_F(MovementWorld, AMovementsFileIsBookedRowByRowInOrder) {
  // The header row is skipped because 'P' is not a digit, and the empty line is skipped. Product
  // 12 goes 10 + 5 = 15, then -15 = 0. Product 7 goes 0 + 8 = 8, then is counted to 3. The empty
  // third cell of "12,-15," takes the --reason value.
  const Result r = book_csv(
      "PRODUCT,CHANGE,REASON\r\n"
      "12,+5,delivery 4711\r\n"
      "7,8\r\n"
      "\r\n"
      "12,-15,\r\n"  // 15 - 15: the row above is counted
      "7,=3,count\r\n",
      {"--reason", "note 9"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "4 movements on 2 products booked\n");
  EXPECT_EQ(dump(INVENTRY), expected(0, 3));
  // One history entry per row, with the row's reason or the one given.
  EXPECT_EQ(reasons(1), (std::vector<std::string>{"", "delivery 4711", "note 9"}));
  EXPECT_EQ(reasons(2), (std::vector<std::string>{"", "note 9", "count"}));

  // No header here, because the first cell starts with a digit; --check books inside the batch but
  // never commits it, so both the dump and the history stay as they were.
  const Result checked = book_csv("12,+1\n", {"--check"});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out, "1 movement on 1 product; checked, nothing written\n");
  EXPECT_EQ(dump(INVENTRY), expected(0, 3));
  EXPECT_EQ(reasons(1).size(), 3u);
}

TEST_F(MovementWorld, EveryBadRowIsReportedWithItsLineAndNothingIsBooked) {
  const std::vector<uint8_t> before = data();
  const Result r = book_csv(
      "12,+5\n"
      "7,-1\n"     // 0 on hand
      "99,+1\n"    // not on file
      "x,+1\n"     // not a number
      "12,++1\n"   // not a change
      "12\n"       // one cell
      "12,-15\n"   // 10 + 5 - 15 = 0: passes, the rows above counted
      "12,-1\n");  // below 0
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "line 2: product 7 has 0 on hand; -1 would leave -1\n"
            "line 3: product 99 is not on file\n"
            "line 4: 'x' is not a product number\n"
            "line 5: '++1' is not a change (+N, -N, =N or N, N a whole number up to 9999999)\n"
            "line 6: 1 cell; a row is PRODUCT,CHANGE[,REASON]\n"
            "line 8: product 12 has 0 on hand; -1 would leave -1\n");
  EXPECT_EQ(r.err, "invtool: 6 problems; nothing written\n");
  // Six problems mean the batch is never committed: the file's bytes are unchanged, and 12 still
  // holds 10.
  EXPECT_EQ(data(), before);
  EXPECT_EQ(dump(INVENTRY), expected(10, 0));
}

}  // namespace
}  // namespace tools
