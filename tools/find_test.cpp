/*
 * Runs find against a fixture whose four files are loaded from CSV text, then checks status,
 * output and errors. Inventory records are loaded out of product order, so the expected listings
 * show key order rather than record order.
 */
#include "tools/find.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/tool_test_world.h"

namespace tools {
namespace {

class FindWorld : public testing::ToolWorld {
 public:
  FindWorld() {
    load(storage::CATEGORY, "CAT:CATEGORY\r\nTyres\r\nBolts\r\n");
    load(storage::LOCATION, "LOC:LOCATION\r\nShelf TYRE 2\r\n");
    load(storage::VENDORS,
         "VEN:VENDOR_NAME,VEN:VENDOR_CITY,VEN:VENDOR_PHONE\r\n"
         "Zweirad Müller,Tyre Town,555-0100\r\n"
         "Acme,Springfield,555-0199\r\n");
    // Product 30 is record 1 and product 20 is record 3. Record 2 holds neither search text, so it
    // never appears.
    load(storage::INVENTRY,
         "INV:PRODUCT_NO,INV:CATEGORY,INV:PROD_DESC1,INV:PROD_DESC3,INV:VENDOR\r\n"
         "30,Tyres,tyre 28 mm,Größe L,Zweirad Müller\r\n"
         "10,Bolts,hex bolt,,Acme\r\n"
         "20,Tyres,inner tube 28 mm,,Zweirad Müller\r\n");
  }
  struct Found {
    int status;
    std::string out, err;
  };
  Found find(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    int status = find_text(words, out, err);
    return {status, out.str(), err.str()};
  }
};

// Every field of every file that holds the text, letters in either case;
// files in catalogue order, records in the order of each file's first key.
TEST_F(FindWorld, ListsEveryMatchInEveryFile) {
  const Found f = find({"tyre"});
  EXPECT_EQ(f.status, 0) << f.err;
  // Files appear in catalogue order. The vendor key with an umlaut is padded by characters, so its
  // column still lines up.
  EXPECT_EQ(f.out,
            "FILE      RECORD  KEY                  FIELD            TEXT\n"
            "INVENTRY       3  20                   INV:CATEGORY     Tyres\n"
            "INVENTRY       1  30                   INV:CATEGORY     Tyres\n"
            "INVENTRY       1  30                   INV:PROD_DESC1   tyre 28 mm\n"
            "LOCATION       1  Shelf TYRE 2         LOC:LOCATION     Shelf TYRE 2\n"
            "VENDORS        1  Zweirad Müller       VEN:VENDOR_CITY  Tyre Town\n"
            "CATEGORY       1  Tyres                CAT:CATEGORY     Tyres\n");
  const Found csv = find({"28 MM", "INVENTRY", "--csv"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out,
            "FILE,RECORD,KEY,FIELD,TEXT\r\n"
            "INVENTRY,3,20,INV:PROD_DESC1,inner tube 28 mm\r\n"
            "INVENTRY,1,30,INV:PROD_DESC1,tyre 28 mm\r\n");
  // Letters beyond ASCII match in either case too: lower case "größe" finds "Größe".
  const Found accents = find({"größe", "--csv"});
  EXPECT_EQ(accents.out, "FILE,RECORD,KEY,FIELD,TEXT\r\nINVENTRY,1,30,INV:PROD_DESC3,Größe L\r\n");
}

TEST_F(FindWorld, NothingFoundAndWrongWords) {
  EXPECT_EQ(find({"sprocket"}).status, 1);
  EXPECT_EQ(find({"sprocket"}).out, "");
  EXPECT_EQ(find({"sprocket", "--csv"}).out, "FILE,RECORD,KEY,FIELD,TEXT\r\n");
  // Each is a wrong use that exits 2 with no output: no words, an unknown file, a third word, a
  // character code page 437 lacks, and an empty text.
  const std::vector<std::string> bad[] = {{}, {"a", "NOFILE"}, {"a", "INVENTRY", "x"}, {"☃"}, {""}};
  for (const auto& words : bad) {
    const Found f = find(words);
    EXPECT_EQ(f.status, 2) << ::testing::PrintToString(words);
    EXPECT_EQ(f.out, "");
  }
}

}  // namespace
}  // namespace tools
