/*
 * Tests `invtool undo` on a world of three categories (Bolts, Nuts, Screws in records 1 to 3) and
 * three products (12, 7 and 30 in records 1 to 3), with changes recorded under user clerk. Helpers
 * snapshot a file's live records as a map from record number to bytes, read its history, and run
 * undo through invtool with an optional typed answer and terminal flag. One test makes random
 * changes straight through the record engine and takes them all back; the others cover refusals,
 * consent, --last and --user, and wrong words. Tests end with check_files.
 */
#include "tools/undo.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "storage/globals.h"
#include "storage/history.h"
#include "storage/record_ops.h"
#include "tools/check.h"
#include "tools/data_reader.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

using storage::CATEGORY;
using storage::INVENTRY;

using Records = std::map<uint32_t, std::vector<uint8_t>>;

class UndoWorld : public testing::ToolWorld {
 public:
  UndoWorld() {
    // Set before the loads, so the ADDs that load the records are recorded by clerk; the --last
    // CATEGORY test below takes back the ADD of Screws.
    storage::set_history_user("clerk");
    load(CATEGORY, "CAT:CATEGORY\r\nBolts\r\nNuts\r\nScrews\r\n");
    load(INVENTRY,
         "INV:PRODUCT_NO,INV:PROD_DESC1,INV:QUANTITY\r\n"
         "12,hex bolt,10\r\n"
         "7,nut,4\r\n"
         "30,washer,100\r\n");
  }
  // Comparing two such maps checks both the slots and the bytes in them; for_each_record answers
  // an empty string on success.
  static Records records(const storage::FileDef& file) {
    Records r;
    EXPECT_EQ(
        for_each_record(
            file, [&](uint32_t n, const uint8_t* bytes) { r[n].assign(bytes, bytes + file.record_length); }),
        "");
    return r;
  }
  static std::vector<storage::HistoryEntry> history(const storage::FileDef& file) {
    std::vector<storage::HistoryEntry> entries;
    EXPECT_EQ(storage::read_history(file, 0, entries), "");
    return entries;
  }
  // Takes the back entry as the newest; 0 when the file has no history yet.
  static uint64_t last_sequence(const storage::FileDef& file) {
    const auto entries = history(file);
    return entries.empty() ? 0 : entries.back().sequence;
  }
  // Prepends "undo"; `typed` is what the user answers and `on_terminal` decides whether that
  // answer can count as consent.
  Result undo(const std::vector<std::string>& words, const std::string& typed = "",
              bool on_terminal = false) {
    std::vector<std::string> args = {"undo"};
    args.insert(args.end(), words.begin(), words.end());
    return invtool(args, nullptr, typed, on_terminal);
  }
  bool check() {
    std::ostringstream out;
    const bool ok = check_files(out);
    EXPECT_TRUE(ok) << out.str();
    return ok;
  }
};

// Random ADD, PUT and DELETE on two files, then every one of them taken
// back, newest first: the live records are the same records, byte for byte,
// in the same slots (a DELETE taken back takes the most recently freed slot,
// which is its own when the changes go back newest first).
TEST_F(UndoWorld, RandomChangesTakenBackNewestFirstLeaveTheRecordsAsTheyWere) {
  // Seeds run one after another on the same world, each starting from the records the previous
  // seed restored; the snapshot and sequences taken here limit the undo to this seed's 40 entries.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    const Records inventory = records(INVENTRY), categories = records(CATEGORY);
    const uint64_t inventory_from = last_sequence(INVENTRY), category_from = last_sequence(CATEGORY);
    std::mt19937 random(seed);
    // New keys start at 1001 for seed 1, 2001 for seed 2, and so on; 40 steps never reach the next
    // seed's range, nor the loaded 12, 7 and 30, so no change hits a unique key another record
    // holds.
    int next_number = 1000 * static_cast<int>(seed);
    for (int step = 0; step < 40; ++step) {
      const storage::FileDef& file = random() % 4 == 0 ? CATEGORY : INVENTRY;
      storage::Record& buffer = storage::globals().record(file.id);
      const Records live = records(file);
      // 0 is ADD, 1 PUT, 2 DELETE; an empty file can only be added to.
      const unsigned what = live.empty() ? 0 : random() % 3;
      const int number = ++next_number;
      ASSERT_EQ(storage::OPEN(file), 0);
      if (what == 0) {
        storage::CLEAR(file);
      } else {
        auto it = live.begin();
        std::advance(it, random() % live.size());
        ASSERT_EQ(storage::GET(file, static_cast<int32_t>(it->first)), 0);
      }
      if (what != 2) {
        // A new key value, sometimes; other fields always.
        if (what == 0 || random() % 2) {
          if (&file == &INVENTRY)
            buffer.set_decimal(storage::INV_PRODUCT_NO, number);
          else
            buffer.set_string(storage::CAT_CATEGORY, "C" + std::to_string(number));
        }
        if (&file == &INVENTRY) {
          buffer.set_decimal(storage::INV_QUANTITY, static_cast<double>(random() % 500));
          buffer.set_string(storage::INV_PROD_DESC1, "step " + std::to_string(step));
        }
      }
      const int code = what == 0   ? storage::ADD(file)
                       : what == 1 ? storage::PUT(file)
                                   : storage::DELETE(file);
      ASSERT_EQ(code, 0) << step;
      storage::close_all();
    }
    std::vector<std::string> entries;
    for (const auto& e : history(INVENTRY))
      if (e.sequence > inventory_from) entries.push_back(std::to_string(e.sequence));
    for (const auto& e : history(CATEGORY))
      if (e.sequence > category_from) entries.push_back("CATEGORY:" + std::to_string(e.sequence));
    // One entry per step: every ADD, PUT and DELETE is recorded, even a PUT of a category with no
    // field changed.
    ASSERT_EQ(entries.size(), 40u);
    // Newest first, by the time order of the files' changes: each file's
    // own entries back to front is enough, since the files do not touch.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const Result r = undo({*it, "--yes"});
      ASSERT_EQ(r.status, 0) << *it << "\n" << r.out << r.err;
    }
    EXPECT_EQ(records(INVENTRY), inventory);
    EXPECT_EQ(records(CATEGORY), categories);
    check();
  }
}

TEST_F(UndoWorld, AnUndoIsRefusedWhenALaterChangeTouchedTheRecordOrItsKeyIsTaken) {
  // Receiving 5 of product 12 PUTs record 1 from quantity 10 to 15; selling 3 then PUTs it to 12.
  ASSERT_EQ(invtool({"receive", "12", "5", "--reason", "delivery"}).status, 0);
  const uint64_t received = last_sequence(INVENTRY);
  ASSERT_EQ(invtool({"sell", "12", "3"}).status, 0);
  const uint64_t sold = last_sequence(INVENTRY);

  // Record 1 no longer holds the receive's bytes after, so the undo is refused with status 1 and
  // names the sale.
  Result r = undo({std::to_string(received), "--yes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "invtool: record 1 of INVENTRY.DAT was changed since by INVENTRY:" + std::to_string(sold) +
                       ", PUT of record 1 by clerk; nothing changed\n");

  // The newest first: then the older one goes back too.
  r = undo({std::to_string(sold)}, "yes\n", true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Take back INVENTRY:" + std::to_string(sold) + "? (y/N)"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("INV:QUANTITY 12 -> 15"), std::string::npos) << r.out;
  ASSERT_EQ(undo({std::to_string(received), "--yes"}).status, 0);
  // After both are taken back, record 1 equals a freshly built product 12 with quantity 10, byte
  // for byte.
  EXPECT_EQ(records(INVENTRY).at(1), [] {
    storage::Record product(INVENTRY);
    product.set_decimal(storage::INV_PRODUCT_NO, 12);
    product.set_string(storage::INV_PROD_DESC1, "hex bolt");
    product.set_decimal(storage::INV_QUANTITY, 10);
    return std::vector<uint8_t>(product.bytes().begin(), product.bytes().end());
  }());

  // Product 12 deleted, then product 7 renumbered 12: the delete cannot
  // be taken back while another record holds 12.
  const storage::FileDef& f = INVENTRY;
  ASSERT_EQ(storage::OPEN(f), 0);
  ASSERT_EQ(storage::GET(f, 1), 0);
  ASSERT_EQ(storage::DELETE(f), 0);
  const uint64_t deleted = last_sequence(INVENTRY);
  ASSERT_EQ(storage::GET(f, 2), 0);
  storage::globals().record(f.id).set_decimal(storage::INV_PRODUCT_NO, 12);
  ASSERT_EQ(storage::PUT(f), 0);
  storage::close_all();
  // Record 1 is free again, but its old key 12 is held by record 2, so the DELETE cannot be taken
  // back and record 1 stays free.
  r = undo({std::to_string(deleted), "--yes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "invtool: INVENTRY:" + std::to_string(deleted) +
                       " cannot be taken back: INV:PROD_NO is held now by record 2; nothing changed\n");
  EXPECT_EQ(records(INVENTRY).count(1), 0u);

  // Nobody to say yes: nothing changes.
  const Records before = records(INVENTRY);
  // Neither --yes nor a terminal: refused with a hint; then "n" on a terminal is refused too, and
  // no record moves.
  r = undo({"--last"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("answer yes on a terminal, or add --yes"), std::string::npos) << r.err;
  r = undo({"--last"}, "n\n", true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(records(INVENTRY), before);
  check();
}

TEST_F(UndoWorld, LastTakesTheNewestChangeOfAFileOrOfAUser) {
  // Clerk moves product 7 from 4 to 5; the newer receive of product 30 is by boss.
  ASSERT_EQ(invtool({"receive", "7", "1"}).status, 0);
  storage::set_history_user("boss");
  ASSERT_EQ(invtool({"receive", "30", "1"}).status, 0);
  storage::set_history_user("clerk");

  // --user clerk skips boss's newer entry and takes back clerk's receive of product 7.
  Result r = undo({"--last", "--user", "clerk", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("INV:QUANTITY 5 -> 4"), std::string::npos) << r.out;
  // The undo is the newest change now: --last takes it back, a redo.
  r = undo({"--last", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("INV:QUANTITY 4 -> 5"), std::string::npos) << r.out;
  // The undo just taken back is the entry before the newest, so its sequence is one less.
  EXPECT_EQ(history(INVENTRY).back().reason,
            "undo of INVENTRY:" + std::to_string(history(INVENTRY).back().sequence - 1));

  // CATEGORY's newest entry is the ADD of Screws made by the load.
  r = undo({"--last", "CATEGORY", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(CATEGORY).count(3), 0u);  // Screws, the newest ADD, deleted

  // Each gives status 2: no words, a non-number, sequence 0, an unknown file, an ENTRY with --last
  // or --user, and --user without a name.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {}, {"x"}, {"0"}, {"BOGUS:3"}, {"3", "--last"}, {"3", "--user", "clerk"}, {"--last", "--user"}}) {
    std::ostringstream out, err;
    EXPECT_EQ(undo_change(words, {}, out, err), 2) << ::testing::PrintToString(words);
  }
  EXPECT_EQ(undo({"999", "--yes"}).err, "invtool: INVENTRY:999 is not in the history; nothing changed\n");
}

}  // namespace
}  // namespace tools
