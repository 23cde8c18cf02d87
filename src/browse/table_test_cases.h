#pragma once
// The nine tables as the table tests drive them: where each stands on the
// screen and how to fill its file so that record i shows value(i) in its
// row (the product number table shows 10, 20, ... as its key).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "browse/browse_test_world.h"
#include "browse/procedures.h"
#include "storage/catalogue.h"
#include "storage/record.h"

namespace browse::table_cases {

using storage::Record;

// Where a table stands on the screen (1-based screen positions).
struct TableCase {
  const char* name;
  void (*procedure)();
  const storage::FileDef* file;
  int page_rows;
  int list_top;    // screen row of the first list row
  int bar_column;  // screen column of the bar's first cell
  int bar_width;
  int message_row;  // screen row of the separator above the legend
  int box_left;     // screen column of the box's left side
  int box_columns;
  uint8_t bar_colour;
  bool numeric;                            // the key is the product number
  std::function<void(Record&, int)> fill;  // record i: shows value(i) in its row
};

inline constexpr uint8_t kBlueBar = 0x71;
inline constexpr uint8_t kRedBar = 0x74;

// K00, K03, ... K87 (K4500 ...): in key order with i up to 33.
inline std::string value(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "K%02d", 3 * i);
  return buf;
}

inline const std::vector<TableCase>& tables() {
  using namespace storage;
  static const std::vector<TableCase> v = {
      {"INV_PROD_NO", INV_PROD_NO, &INVENTRY, 8, 12, 6, 65, 20, 4, 70, kBlueBar, true,
       [](Record& r, int i) {
         r.set_decimal(INV_PRODUCT_NO, 10 * (i + 1));
         r.set_string(INV_PROD_DESC1, value(i));
       }},
      {"INV_PROD_DES", INV_PROD_DES, &INVENTRY, 8, 11, 3, 71, 19, 2, 75, kBlueBar, false,
       [](Record& r, int i) {
         r.set_decimal(INV_PRODUCT_NO, i + 1);
         r.set_string(INV_PROD_DESC1, value(i));
       }},
      {"INV_CATEGORY", browse::INV_CATEGORY, &INVENTRY, 14, 9, 2, 78, 23, 1, 80, kBlueBar, false,
       [](Record& r, int i) {
         r.set_decimal(INV_PRODUCT_NO, i + 1);
         r.set_string(storage::INV_CATEGORY, value(i));
       }},
      {"INV_LOCATION", browse::INV_LOCATION, &INVENTRY, 8, 11, 4, 68, 19, 3, 72, kBlueBar, false,
       [](Record& r, int i) {
         r.set_decimal(INV_PRODUCT_NO, i + 1);
         r.set_string(storage::INV_LOCATION, value(i));
       }},
      {"LOC_DISPLAY", LOC_DISPLAY, &LOCATION, 10, 6, 48, 22, 16, 45, 28, kRedBar, false,
       [](Record& r, int i) { r.set_string(LOC_LOCATION, value(i)); }},
      {"CAT_DISPLAY", CAT_DISPLAY, &CATEGORY, 11, 5, 53, 12, 16, 46, 27, kRedBar, false,
       [](Record& r, int i) { r.set_string(CAT_CATEGORY, value(i)); }},
      {"VEND_DISPLAY", VEND_DISPLAY, &VENDORS, 8, 11, 7, 63, 19, 5, 67, kBlueBar, false,
       [](Record& r, int i) { r.set_string(VEN_VENDOR_NAME, value(i)); }},
      {"DISPLAY_CONT", DISPLAY_CONT, &VENDORS, 9, 10, 6, 67, 19, 3, 74, kBlueBar, false,
       [](Record& r, int i) {
         r.set_string(VEN_VENDOR_NAME, "V" + value(i));
         r.set_string(VEN_VENDOR_LAST, value(i));
         r.set_string(VEN_VENDOR_FIRST, "ANN");
       }},
      {"VEND_SHOW", VEND_SHOW, &VENDORS, 9, 7, 47, 22, 16, 43, 30, kRedBar, false,
       [](Record& r, int i) { r.set_string(VEN_VENDOR_NAME, value(i)); }},
  };
  return v;
}

// A test world that reads a table's screen: the bar and the message line.
class TableWorld : public testing_world::BrowseWorld {
 protected:
  // The row (1..page_rows) under the bar, 0 for none.
  static int bar(const TableCase& t, const platform::CellGrid& g) {
    for (int r = 0; r < t.page_rows; ++r)
      if (attribute_at(g, t.list_top + r, t.bar_column) == t.bar_colour) return r + 1;
    return 0;
  }
  // The message line between the box's sides.
  static std::string message_line(const TableCase& t, const platform::CellGrid& g) {
    return text_at(g, t.message_row, t.box_left + 1, t.box_columns - 2);
  }
  // The separator as it shows `text` (blank: the bare line).
  static std::string line_with(const TableCase& t, const std::string& text) {
    std::string s(static_cast<size_t>(t.box_columns - 2), '\xCD');
    if (!text.empty()) s.replace(1, text.size() + 2, " " + text + " ");
    return s;
  }
};

}  // namespace browse::table_cases
