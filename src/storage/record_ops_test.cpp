// Record operations: the edge cases the model test does not single out, and
// what reaches the disk.
#include "storage/batch.h"
#include "storage/engine_test_support.h"
#include "storage/journal.h"

namespace storage::engine_test {
namespace {

class RecordOpsTest : public EngineWorld {
 protected:
  RecordOpsTest() {
    EXPECT_EQ(CREATE(LOCATION), 0);
    EXPECT_EQ(CREATE(INVENTRY), 0);
  }
  void add_locations(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      buffer(LOCATION).set_string(LOC_LOCATION, n);
      ASSERT_EQ(ADD(LOCATION), 0);
    }
  }
  std::string location() {
    std::string s = buffer(LOCATION).get_string(LOC_LOCATION);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Reads forward from the sequence's position, at most `limit` records.
  std::string read_on(int limit = 10) {
    std::string out;
    while (limit-- > 0 && NEXT(LOCATION) == 0) out += location();
    return out;
  }
};

TEST_F(RecordOpsTest, SetByValueAndReadingEitherWay) {
  add_locations({"D", "B", "F"});
  const struct {
    const char* value;
    const char* next;      // delivered by NEXT after SET(key, key)
    const char* previous;  // delivered by PREVIOUS after the same SET
  } cases[] = {{"", "B", ""},   {"A", "B", ""},  {"B", "B", "B"}, {"C", "D", "B"},
               {"d", "D", "D"}, {"E", "F", "D"}, {"G", "", "F"}};
  for (const auto& c : cases) {
    for (bool forward : {true, false}) {
      buffer(LOCATION).set_string(LOC_LOCATION, c.value);
      SET(LOC_LOCATE, LOC_LOCATE);
      const int code = forward ? NEXT(LOCATION) : PREVIOUS(LOCATION);
      const std::string want = forward ? c.next : c.previous;
      EXPECT_EQ(code, want.empty() ? 33 : 0) << c.value << forward;
      if (!want.empty()) {
        EXPECT_EQ(location(), want) << c.value << forward;
      }
    }
  }
  // A value below every entry: BOF until a record is read.
  buffer(LOCATION).set_string(LOC_LOCATION, "A");
  SET(LOC_LOCATE, LOC_LOCATE);
  EXPECT_TRUE(bof(LOCATION));
  EXPECT_FALSE(eof(LOCATION));
}

TEST_F(RecordOpsTest, EndsOfTheSequence) {
  add_locations({"A", "B", "C"});
  SET(LOC_LOCATE);
  EXPECT_EQ(PREVIOUS(LOCATION), 0);
  EXPECT_EQ(location(), "C");
  EXPECT_FALSE(eof(LOCATION));  // PREVIOUS sets only BOF
  EXPECT_EQ(NEXT(LOCATION), 33);
  EXPECT_TRUE(eof(LOCATION));
  EXPECT_EQ(ERROR_TEXT(), "RECORD NOT AVAILABLE");
  EXPECT_EQ(POINTER(LOCATION), 0u);
  EXPECT_EQ(location(), "C");        // buffer untouched
  EXPECT_EQ(PREVIOUS(LOCATION), 0);  // the last one again
  EXPECT_EQ(location(), "C");
  EXPECT_EQ(POINTER(LOCATION), 3u);

  SET(LOC_LOCATE);
  SKIP(LOCATION, 1);
  SKIP(LOCATION, 5);  // overruns: last entry, at-end
  EXPECT_TRUE(eof(LOCATION));
  EXPECT_EQ(read_on(1), "A");  // starts again from the first
  SKIP(LOCATION, -9);
  EXPECT_TRUE(bof(LOCATION));
  EXPECT_EQ(PREVIOUS(LOCATION), 0);
  EXPECT_EQ(location(), "C");
  SKIP(LOCATION, -1);  // from at-end: lands on the last entry, then one back
  EXPECT_EQ(read_on(), "C");
}

TEST_F(RecordOpsTest, EmptyFileAndKey) {
  SET(LOC_LOCATE);
  EXPECT_TRUE(eof(LOCATION));
  EXPECT_TRUE(bof(LOCATION));
  EXPECT_EQ(NEXT(LOCATION), 33);
  // An ADD after SET on an empty key is what the next NEXT delivers.
  SET(LOC_LOCATE);
  add_locations({"M"});
  EXPECT_EQ(read_on(), "M");
  // A record without a key value: the file has records, the key none.
  ASSERT_EQ(CREATE(LOCATION), 0);
  add_locations({" "});
  SET(LOC_LOCATE);
  EXPECT_TRUE(eof(LOCATION) && bof(LOCATION));
  SKIP(LOCATION, 2);
  EXPECT_TRUE(eof(LOCATION) && bof(LOCATION));
  EXPECT_EQ(NEXT(LOCATION), 33);
}

TEST_F(RecordOpsTest, ClosedFile) {
  close_all();
  EXPECT_EQ(NEXT(LOCATION), 33);
  EXPECT_EQ(PREVIOUS(LOCATION), 33);
  EXPECT_EQ(PUT(LOCATION), 33);
  EXPECT_EQ(DELETE(LOCATION), 33);
  SKIP(LOCATION, 1);
  EXPECT_EQ(ERROR_CODE(), 0);
  EXPECT_TRUE(eof(LOCATION));
  EXPECT_TRUE(bof(LOCATION));
  EXPECT_EQ(POINTER(LOCATION), 0u);
  EXPECT_EQ(RECORDS(LOCATION), 0u);  // opens it
  EXPECT_EQ(OPEN(LOCATION), 51);
}

TEST_F(RecordOpsTest, GetByNumberAndByKey) {
  add_locations({"A", "B", "C"});
  buffer(LOCATION).set_string(LOC_LOCATION, "B");
  ASSERT_EQ(GET(LOCATION, LOC_LOCATE), 0);
  ASSERT_EQ(DELETE(LOCATION), 0);
  EXPECT_EQ(DELETE(LOCATION), 33);  // no current record any more
  for (int32_t n : {0, -1, 2, 4, INT32_MIN}) {
    buffer(LOCATION).set_string(LOC_LOCATION, "KEEP");
    EXPECT_EQ(GET(LOCATION, n), 35) << n;
    EXPECT_EQ(ERROR_TEXT(), "RECORD NOT FOUND");
    EXPECT_EQ(location(), "KEEP") << n;
    EXPECT_EQ(DELETE(LOCATION), 33) << n;
  }
  ASSERT_EQ(GET(LOCATION, 3), 0);
  EXPECT_EQ(location(), "C");
  for (const char* value : {"c", "", "B"}) {
    buffer(LOCATION).set_string(LOC_LOCATION, value);
    EXPECT_EQ(GET(LOCATION, LOC_LOCATE), *value == 'c' ? 0 : 35) << value;
  }
}

TEST_F(RecordOpsTest, DuplicateAddWritesNothing) {
  Record& rec = buffer(INVENTRY);
  rec.set_decimal(INV_PRODUCT_NO, 7);
  ASSERT_EQ(ADD(INVENTRY), 0);
  std::map<std::string, std::vector<uint8_t>> before;
  for (const char* f : {"INVENTRY.DAT", "INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03", "INVENTRY.K04"})
    before[f] = files_.bytes(path(f));
  rec.set_string(INV_PROD_DESC1, "OTHER");
  EXPECT_EQ(ADD(INVENTRY), 40);
  EXPECT_EQ(ERROR_TEXT(), "CREATES DUPLICATE KEY");
  EXPECT_EQ(POINTER(INVENTRY), 1u);
  for (auto& [f, b] : before) EXPECT_EQ(files_.bytes(path(f)), b) << f;
  // Product number 0 is no key value: never a duplicate.
  rec.set_decimal(INV_PRODUCT_NO, 0);
  EXPECT_EQ(ADD(INVENTRY), 0);
  EXPECT_EQ(ADD(INVENTRY), 0);
  EXPECT_EQ(RECORDS(INV_PROD_NO), 1u);
}

TEST_F(RecordOpsTest, EveryChangeFlushesItsJournalOnlyAndCheckpointsFlushTheFiles) {
  Record& rec = buffer(INVENTRY);
  auto flushes = [&] {
    std::vector<int> n;
    for (const char* f :
         {"INVENTRY.DIRTY", "INVENTRY.DAT", "INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03", "INVENTRY.K04"})
      n.push_back(files_.flushes(path(f)));
    return n;
  };
  auto grown = [&](const std::vector<int>& before) {
    std::vector<int> after = flushes(), d;
    for (size_t i = 0; i < after.size(); ++i) d.push_back(after[i] - before[i]);
    return d;
  };
  rec.set_decimal(INV_PRODUCT_NO, 1);
  rec.set_string(INV_PROD_DESC1, "DRILL");
  rec.set_string(INV_LOCATION, "SHELF");
  std::vector<int> before = flushes();
  ASSERT_EQ(ADD(INVENTRY), 0);
  EXPECT_EQ(grown(before), (std::vector<int>{2, 0, 0, 0, 0, 0}));  // the journal made, then the change

  // A field outside every key: only the data file.
  const std::vector<uint8_t> keys_before = files_.bytes(path("INVENTRY.K02"));
  rec.set_decimal(INV_QUANTITY, 5);
  before = flushes();
  ASSERT_EQ(PUT(INVENTRY), 0);
  EXPECT_EQ(grown(before), (std::vector<int>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(files_.bytes(path("INVENTRY.K02")), keys_before);
  // Case only, in a folded key: the image is the same.
  rec.set_string(INV_PROD_DESC1, "drill");
  before = flushes();
  ASSERT_EQ(PUT(INVENTRY), 0);
  EXPECT_EQ(grown(before), (std::vector<int>{1, 0, 0, 0, 0, 0}));
  rec.set_string(INV_CATEGORY, "POWER");
  before = flushes();
  ASSERT_EQ(PUT(INVENTRY), 0);
  EXPECT_EQ(grown(before), (std::vector<int>{1, 0, 0, 0, 0, 0}));
  before = flushes();
  ASSERT_EQ(DELETE(INVENTRY), 0);
  EXPECT_EQ(grown(before), (std::vector<int>{1, 0, 0, 0, 0, 0}));
  // A checkpoint flushes every file and empties the journal, which keeps its
  // length for the records to come.
  const size_t journal_length = files_.bytes(path("INVENTRY.DIRTY")).size();
  before = flushes();
  checkpoint_all();
  EXPECT_EQ(grown(before), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(files_.bytes(path("INVENTRY.DIRTY")).size(), journal_length);
  {
    int error = 0;
    auto journal = files_.open(path("INVENTRY.DIRTY"), platform::Access::kReadOnly, error);
    const JournalContents left = read_journal(*journal, error);
    EXPECT_TRUE(left.trusted);
    EXPECT_EQ(left.records, 0u);
  }
  before = flushes();
  checkpoint_all();  // nothing pending: nothing flushed
  EXPECT_EQ(grown(before), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(check_keys(INVENTRY), std::vector<std::string>{});
}

TEST_F(RecordOpsTest, PositionAfterChangesToTheTree) {
  add_locations({"A", "B", "C", "D"});
  // Deleting the record the sequence stands on.
  SET(LOC_LOCATE);
  ASSERT_EQ(read_on(2), "AB");
  ASSERT_EQ(DELETE(LOCATION), 0);
  EXPECT_EQ(read_on(1), "C");
  EXPECT_EQ(PREVIOUS(LOCATION), 0);
  EXPECT_EQ(location(), "A");
  // The last one: PREVIOUS delivers the one before it.
  SET(LOC_LOCATE);
  ASSERT_EQ(PREVIOUS(LOCATION), 0);
  ASSERT_EQ(DELETE(LOCATION), 0);
  EXPECT_EQ(PREVIOUS(LOCATION), 0);
  EXPECT_EQ(location(), "C");
  // PUT moves the position's entry: NEXT delivers the first entry above
  // where it was.
  ASSERT_EQ(CREATE(LOCATION), 0);
  add_locations({"A", "B", "C", "D"});
  SET(LOC_LOCATE);
  ASSERT_EQ(read_on(2), "AB");
  buffer(LOCATION).set_string(LOC_LOCATION, "Z");
  ASSERT_EQ(PUT(LOCATION), 0);
  EXPECT_FALSE(eof(LOCATION));
  EXPECT_EQ(read_on(), "CDZ");
  // Many additions split the leaves under the position; reading goes on
  // where it was.
  ASSERT_EQ(CREATE(LOCATION), 0);
  add_locations({"M0", "M1"});
  SET(LOC_LOCATE);
  ASSERT_EQ(read_on(1), "M0");
  for (int i = 0; i < 60; ++i) {
    buffer(LOCATION).set_string(LOC_LOCATION, "A" + std::to_string(100 + i));
    ASSERT_EQ(ADD(LOCATION), 0);
  }
  EXPECT_EQ(read_on(), "M1");
  EXPECT_EQ(check_keys(LOCATION), std::vector<std::string>{});
}

}  // namespace
}  // namespace storage::engine_test
