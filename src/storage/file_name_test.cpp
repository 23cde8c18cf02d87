/*
 * Runs data_file_name over a table of names. For each it checks the returned code, and on code 0
 * also the completed upper-case name.
 */
#include "storage/file_name.h"

#include <gtest/gtest.h>

namespace storage {
namespace {

TEST(FileNameTest, NamesAreCheckedAndCompleted) {
  const struct {
    const char* name;
    int code;
    const char* file_name;
  } cases[] = {
      {"INVENTRY", 0, "INVENTRY.DAT"},
      {"inventry", 0, "INVENTRY.DAT"},
      {"VENDORS.DAT", 0, "VENDORS.DAT"},
      {"A", 0, "A.DAT"},
      {"$~_-{}!#", 0, "$~_-{}!#.DAT"},
      {"DATA.K10", 0, "DATA.K10"},  // second digit 0 is not a key file's
      {"DATA.KTP", 0, "DATA.KTP"},
      {"", 45, ""},
      {"NINECHARS", 45, ""},
      {"NAME.LONG", 45, ""},
      {"NAME.", 45, ""},
      {".DAT", 45, ""},
      {"A.B.C", 45, ""},
      {"BAD NAME", 45, ""},
      {"../ETC", 45, ""},
      {"DIR/FILE", 45, ""},
      {"DIR\\FILE", 45, ""},
      {"C:FILE", 45, ""},
      {"TAB\tX", 45, ""},
      {"CAF\xC9", 45, ""},
      {"STAR*", 45, ""},
      {"DATA.MEM", 66, ""},
      {"data.m00", 66, ""},
      {"DATA.LOG", 66, ""},
      {"DATA.T00", 66, ""},
      {"DATA.K01", 66, ""},
      {"DATA.K99", 66, ""},
      {"DATA.I19", 66, ""},
  };
  for (const auto& c : cases) {
    std::string file_name;
    // Streaming the name labels which row of the table failed.
    EXPECT_EQ(data_file_name(c.name, file_name), c.code) << c.name;
    // The out parameter is compared only on success, since data_file_name assigns it only when it
    // returns kNoError.
    if (c.code == 0) {
      EXPECT_EQ(file_name, c.file_name) << c.name;
    }
  }
}

}  // namespace
}  // namespace storage
