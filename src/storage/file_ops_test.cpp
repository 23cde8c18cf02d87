// OPEN, CREATE, BUILD and CLOSE: the codes they return, the stops they make
// and the state they leave.
#include "platform/faulty_files.h"
#include "storage/engine_test_support.h"

namespace storage::engine_test {
namespace {

class FileOpsTest : public EngineWorld {
 protected:
  void add_locations(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      buffer(LOCATION).set_string(LOC_LOCATION, n);
      ASSERT_EQ(ADD(LOCATION), 0);
    }
  }
  std::vector<uint8_t>& bytes(const std::string& name) { return files_.bytes(path(name)); }
};

TEST_F(FileOpsTest, MissingFileIsCreatedOpenAndEmpty) {
  EXPECT_EQ(OPEN(VENDORS), 2);
  EXPECT_EQ(ERROR_TEXT(), "FILE NOT FOUND");
  EXPECT_EQ(CREATE(VENDORS), 0);
  EXPECT_EQ(bytes("VENDORS.DAT").size(), 357u);
  EXPECT_EQ(bytes("VENDORS.K01").size(), 1024u);
  EXPECT_EQ(bytes("VENDORS.K02").size(), 1024u);
  EXPECT_EQ(OPEN(VENDORS), 51);  // CREATE left it open
  EXPECT_EQ(ERROR_TEXT(), "FILE ALREADY OPEN");
  EXPECT_TRUE(eof(VENDORS));
  EXPECT_TRUE(bof(VENDORS));
  EXPECT_EQ(CLOSE(VENDORS), 0);
  EXPECT_EQ(CLOSE(VENDORS), 37);
  EXPECT_EQ(ERROR_TEXT(), "FILE NOT OPEN");
  EXPECT_EQ(OPEN(VENDORS), 0);
  EXPECT_EQ(ERROR_TEXT(), "");
}

TEST_F(FileOpsTest, CreateTruncatesAnExistingFile) {
  ASSERT_EQ(CREATE(LOCATION), 0);
  add_locations({"A", "B", "C"});
  ASSERT_EQ(CREATE(LOCATION), 0);
  EXPECT_EQ(bytes("LOCATION.DAT").size(), 137u);
  EXPECT_EQ(RECORDS(LOC_LOCATE), 0u);
  EXPECT_EQ(bytes("LOCATION.K01").size(), 1024u);
  EXPECT_EQ(GET(LOCATION, 1), 35);
}

TEST_F(FileOpsTest, MissingKeyFileIsRebuiltByBuild) {
  ASSERT_EQ(CREATE(LOCATION), 0);
  add_locations({"B", "A", " ", "C"});
  buffer(LOCATION).set_string(LOC_LOCATION, "C");
  ASSERT_EQ(GET(LOCATION, LOC_LOCATE), 0);
  ASSERT_EQ(DELETE(LOCATION), 0);
  close_all();
  files_.remove(path("LOCATION.K01"));

  EXPECT_EQ(OPEN(LOCATION), 46);
  EXPECT_EQ(ERROR_TEXT(), "KEY FILE MUST BE REBUILT");
  EXPECT_EQ(POINTER(LOCATION), 0u);  // left closed
  buffer(LOCATION).set_string(LOC_LOCATION, "KEPT");
  BUILD(LOCATION);
  EXPECT_EQ(ERROR_CODE(), 0);
  EXPECT_EQ(buffer(LOCATION).get_string(LOC_LOCATION), "KEPT                ");
  EXPECT_TRUE(eof(LOCATION) && bof(LOCATION));
  EXPECT_EQ(RECORDS(LOC_LOCATE), 2u);  // the blank one has no entry
  SET(LOC_LOCATE);
  ASSERT_EQ(NEXT(LOCATION), 0);
  EXPECT_EQ(POINTER(LOCATION), 2u);
  ASSERT_EQ(NEXT(LOCATION), 0);
  EXPECT_EQ(POINTER(LOCATION), 1u);
  EXPECT_EQ(NEXT(LOCATION), 33);
  EXPECT_EQ(check_keys(LOCATION), std::vector<std::string>{});
}

TEST_F(FileOpsTest, OpenCodesForDamagedOrForeignFiles) {
  ASSERT_EQ(CREATE(CATEGORY), 0);
  close_all();
  const std::vector<uint8_t> good = bytes("CATEGORY.DAT");
  const std::vector<uint8_t> good_key = bytes("CATEGORY.K01");

  // Returned codes; the file stays closed.
  bytes("CATEGORY.DAT")[2] |= kAttrRefused;
  EXPECT_EQ(OPEN(CATEGORY), 27);
  EXPECT_EQ(POINTER(CATEGORY), 0u);
  bytes("CATEGORY.DAT") = good;
  bytes("CATEGORY.K01")[31] = 99;  // entry size
  EXPECT_EQ(OPEN(CATEGORY), 38);
  bytes("CATEGORY.K01").resize(20);
  EXPECT_EQ(OPEN(CATEGORY), 38);
  bytes("CATEGORY.K01") = good_key;

  // Stops, with the operation's text while the file is being opened.
  const struct {
    size_t offset;  // byte changed in the data file header
    uint8_t value;
    int code;
  } stops[] = {{0, 0x44, 36}, {19, 16, 47}, {4, 2, 47}, {2, 0xA4, 47}};
  for (const auto& s : stops) {
    bytes("CATEGORY.DAT") = good;
    bytes("CATEGORY.DAT")[s.offset] = s.value;
    ProgramHalt stop = stop_of([] { OPEN(CATEGORY); });
    EXPECT_EQ(stop.code, s.code) << s.offset;
    EXPECT_EQ(stop.text, "ERROR IN OPEN") << s.offset;
    stop = stop_of([] { GET(CATEGORY, 1); });  // an implicit opening
    EXPECT_EQ(stop.code, s.code) << s.offset;
    EXPECT_EQ(stop.text, "ERROR FROM GET") << s.offset;
  }
  bytes("CATEGORY.DAT").resize(40);
  EXPECT_EQ(stop_of([] { SET(CAT_CAT_NAME); }).text, "ERROR IN SET");
  EXPECT_EQ(stop_of([] { BUILD(CATEGORY); }).text, "ERROR IN BUILD");
}

TEST_F(FileOpsTest, ImplicitOpeningThatFailsStops) {
  ProgramHalt stop = stop_of([] { ADD(LOCATION); });
  EXPECT_EQ(stop.code, 2);
  EXPECT_EQ(stop.text, "ERROR IN ADD");
  stop = stop_of([] { RECORDS(VEN_NAME); });
  EXPECT_EQ(stop.code, 2);
  EXPECT_EQ(stop.text, "ERROR IN RECORDS");
  stop = stop_of([] { BUILD(VENDORS); });
  EXPECT_EQ(stop.code, 2);
  EXPECT_EQ(stop.text, "ERROR IN BUILD");
}

TEST_F(FileOpsTest, NameChecksOfOpenAndCreate) {
  FileDef odd = CATEGORY;
  odd.name = "../CAT";
  EXPECT_EQ(OPEN(odd), 45);
  EXPECT_EQ(CREATE(odd), 45);
  odd.name = "CAT.K01";
  EXPECT_EQ(OPEN(odd), 66);
  EXPECT_EQ(CREATE(odd), 66);
  odd = CATEGORY;
  odd.attributes = kAttrReuseSlots;
  EXPECT_EQ(CREATE(odd), 54);
  EXPECT_EQ(ERROR_TEXT(), "NO CREATE ATTRIBUTE");
  EXPECT_FALSE(files_.exists(path("CATEGORY.DAT")));
}

TEST_F(FileOpsTest, KeyFileThatCannotBeCreatedStopsCreate) {
  // A directory in the way of the key file: the memory files refuse nothing,
  // so a refusing wrapper stands in.
  platform::FaultyFiles faulty(files_);
  faulty.refuse_open("VENDORS.K02", platform::kAccessDenied);
  use_files(faulty);
  ProgramHalt stop = stop_of([] { CREATE(VENDORS); });
  EXPECT_EQ(stop.code, 45);
  EXPECT_EQ(stop.text, "ERROR IN CREATE");
  use_files(files_);
}

TEST_F(FileOpsTest, BuildAfterOpenLeavesNoSequence) {
  ASSERT_EQ(CREATE(LOCATION), 0);
  add_locations({"B", "A"});
  SET(LOC_LOCATE);
  ASSERT_EQ(NEXT(LOCATION), 0);
  BUILD(LOCATION);
  EXPECT_EQ(POINTER(LOCATION), 0u);
  EXPECT_TRUE(eof(LOCATION) && bof(LOCATION));
  EXPECT_EQ(NEXT(LOCATION), 33);  // no sequence
  EXPECT_EQ(PUT(LOCATION), 33);   // no current record
}

// The marker this run made with its first change is not one left by a
// crash: BUILD rebuilds the keys and leaves the data file as it is.
TEST_F(FileOpsTest, BuildOfAFileChangedInThisRunKeepsItsDataHeader) {
  ASSERT_EQ(CREATE(LOCATION), 0);
  add_locations({"A", "B", "C"});
  ASSERT_TRUE(files_.exists(path("LOCATION.DIRTY")));
  const std::vector<uint8_t> before = bytes("LOCATION.DAT");
  BUILD(LOCATION);
  EXPECT_EQ(ERROR_CODE(), 0);
  EXPECT_EQ(bytes("LOCATION.DAT"), before);
  EXPECT_FALSE(files_.exists(path("LOCATION.DIRTY")));
  EXPECT_EQ(check_keys(LOCATION), std::vector<std::string>{});
  EXPECT_EQ(RECORDS(LOC_LOCATE), 3u);
}

}  // namespace
}  // namespace storage::engine_test
