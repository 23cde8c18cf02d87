// What `invtool check` says beyond damage: products naming a category,
// vendor or location that is not on file (a warning), and a backup
// directory, which holds no key files by design.
#include <gtest/gtest.h>

#include "tools/backup.h"
#include "tools/tool_test_world.h"

namespace tools {
namespace {

class CheckWorld : public testing::ToolWorld {
 public:
  CheckWorld() {
    load(storage::CATEGORY, "CAT:CATEGORY\r\nBolts\r\n");
    load(storage::VENDORS, "VEN:VENDOR_NAME\r\nAcme\r\n");
    load(storage::LOCATION, "LOC:LOCATION\r\nAisle 1\r\n");
    // "bolts" and "ACME" are on file: the lookups fold case.
    load(storage::INVENTRY,
         "INV:PRODUCT_NO,INV:CATEGORY,INV:VENDOR,INV:LOCATION\r\n"
         "1,Bolts,Acme,Aisle 1\r\n"
         "2,Saddles,Acme,Aisle 1\r\n"
         "3,bolts,ACME,Aisle 1\r\n"
         "4,Saddles,Nobody,Aisle 1\r\n"
         "5,Bolts,Acme,\r\n");
  }
};

TEST_F(CheckWorld, ProductsNamingWhatIsNotOnFileAreWarnedOf) {
  Result r = invtool({"check"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("INVENTRY.DAT: warning: INV:CATEGORY Saddles is not on file in CATEGORY.DAT: "
                       "products 2, 4 (2 products)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("INVENTRY.DAT: warning: INV:VENDOR Nobody is not on file in VENDORS.DAT: product 4\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find("INVENTRY.DAT: warning: INV:LOCATION (blank) is not on file in LOCATION.DAT: product 5\n"),
      std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("olts"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ACME"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("all files consistent, 3 warnings\n"), std::string::npos) << r.out;

  r = invtool({"check", "--strict"});
  EXPECT_EQ(r.status, 1) << r.out;
}

TEST_F(CheckWorld, ABackupDirectoryIsCheckedAsOne) {
  platform::MemoryFiles copy;
  std::ostringstream out, err;
  ASSERT_EQ(backup_files(files, copy, out, err), 0) << err.str();
  platform::Services s = services();
  s.files = &copy;
  platform::ServicesScope in_copy(s);
  Result r = invtool({"check"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("no key files: checked as a backup (data files only)"), std::string::npos) << r.out;

  // --data-only where the key files are there but damaged.
  s.files = &files;
  platform::ServicesScope in_data(s);
  files.bytes(files.full_path("CATEGORY.K01"))[512 + 13 + 4] ^= 0xFF;  // the first entry's image
  EXPECT_EQ(invtool({"check"}).status, 1);
  r = invtool({"check", "--data-only"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("CATEGORY.K01"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tools
