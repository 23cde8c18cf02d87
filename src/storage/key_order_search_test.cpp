#include "storage/key_order_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/engine_test_support.h"

namespace storage {
namespace {

class KeyOrderSearch : public engine_test::EngineWorld {
 protected:
  // Products 1..7 in record order; their locations give INV:PROD_LOCATE's
  // order: 5 (A), 2 and 6 (B, in record order), 7 (C), 1 (D), 4 (E); 3 has
  // none and is not in that key. Every one but 7 holds "bolt"; 4 is deleted.
  KeyOrderSearch() {
    EXPECT_EQ(CREATE(INVENTRY), 0);
    const char* locations[] = {"D", "B", "", "E", "A", "b", "C"};
    for (int i = 0; i < 7; ++i) {
      Record& r = globals().record(FileId::kInventory);
      r.clear();
      r.set_decimal(INV_PRODUCT_NO, i + 1);
      r.set_string(INV_LOCATION, locations[i]);
      r.set_string(INV_PROD_DESC2, i == 6 ? "nut" : "BOLT");
      EXPECT_EQ(ADD(INVENTRY), 0);
    }
    EXPECT_EQ(GET(INVENTRY, 4), 0);
    EXPECT_EQ(DELETE(INVENTRY), 0);
  }
  KeyPlace place(uint32_t record, const KeyDef& key = INV_PROD_LOCATE) {
    EXPECT_EQ(GET(INVENTRY, static_cast<int32_t>(record)), 0);
    return {key_image(key, globals().record(FileId::kInventory).bytes().data()), record};
  }
};

TEST_F(KeyOrderSearch, NextHolderInTheKeysOrderWrappingPastTheLast) {
  struct Case {
    uint32_t from;
    bool inclusive;
    uint32_t found;
    bool wrapped;
  };
  const Case cases[] = {
      {5, true, 5, false},  {5, false, 2, false},
      {2, false, 6, false}, {6, false, 1, false},  // 7 (C) holds no "bolt"; 4 (E) is deleted
      {1, false, 5, true},                         // past the last: from the first again
      {7, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.inclusive ? " inclusive" : ""));
    const KeyOrderFind f = find_in_key_order(INV_PROD_LOCATE, TextSearch("bolt"), place(c.from), c.inclusive,
                                             [](uint64_t, uint64_t) { return true; });
    EXPECT_EQ(f.outcome, KeyOrderFind::Outcome::kFound);
    EXPECT_EQ(f.record, c.found);
    EXPECT_EQ(f.wrapped, c.wrapped);
  }
  // Product 3 holds the text but has no location: it is in INV:PROD_NO only.
  EXPECT_EQ(find_in_key_order(INV_PROD_NO, TextSearch("bolt"), place(2, INV_PROD_NO), false,
                              [](uint64_t, uint64_t) { return true; })
                .record,
            3u);
  EXPECT_EQ(find_in_key_order(INV_PROD_LOCATE, TextSearch("washer"), place(2), true,
                              [](uint64_t, uint64_t) { return true; })
                .outcome,
            KeyOrderFind::Outcome::kNotFound);
}

}  // namespace
}  // namespace storage
