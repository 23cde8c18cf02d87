/*
 * Builds the exact printer bytes the reports should produce, one function per section of each
 * report, so a test assembles a whole printout by concatenation. Line endings are a line feed then
 * a carriage return, and every section ends with one more carriage return. Numbers and dates
 * arrive already formatted at their picture widths.
 */
#pragma once
// The printed bytes of the three reports, written out section by section for
// the tests: the report bodies' tests and the procedures' tests over the
// data files compare against the same texts.

#include <string>
#include <string_view>

#include "report/test_world.h"

namespace report::testing {

// The default date argument; a test under other conventions passes its own, as the day-first
// product-number test does.
inline const std::string kOct5 = "October 5, 1989   ";  // the long date picture, 18 wide

namespace prodno {

// The 34-character title starts in column 24 and is followed by a blank line.
inline std::string title() { return blanks(23) + "INVENTORY REPORT BY PRODUCT NUMBER" + "\n\n\r\r"; }

// page comes right-aligned in three columns, as "  1", so the page line is 67 + 5 + 3 = 75
// characters wide.
inline std::string header(std::string_view page, const std::string& date = kOct5) {
  const std::string rule(79, '-');
  return blanks(67) + "Page " + std::string(page) + "\n\r" +                                            //
         blanks(23) + "Inventory as of " + date + "\n\r" +                                              //
         rule + "\n\r" +                                                                                //
         "PRODUCT #      GENERAL DESCRIPTION         QUANTITY    PRICE      EXTENDED PRICE" + "\n\r" +  //
         rule + "\n\r" + "\r";
}

inline std::string detail(std::string_view number, std::string_view description, std::string_view quantity,
                          std::string_view price, std::string_view extended) {
  // One leading blank, then the values with three or two blanks between; only the description is
  // laid out here, at width 30.
  return " " + std::string(number) + "   " + left(description, 30) + "   " + std::string(quantity) + "  " +
         std::string(price) + "  " + std::string(extended) + "\n\r\r";
}

inline std::string totals(std::string_view value) {
  // A blank line, then the label from column 42 and the total.
  return "\n\r" + blanks(41) + "INVENTORY TOTAL VALUE " + std::string(value) + "\n\r\r";
}

}  // namespace prodno

namespace locate {

inline std::string title() { return blanks(21) + "INVENTORY REPORT BY PRODUCT LOCATION" + "\n\n\r\r"; }

inline std::string header(std::string_view page) {
  const std::string rule(79, '-');
  return blanks(22) + "Inventory as of " + kOct5 + "\n\r" +                                            //
         blanks(67) + "Page " + std::string(page) + "\n\r" +                                           //
         rule + "\n\r" +                                                                               //
         " PRODUCT LOCATION   PRODUCT #     PRODUCT DESCRIPTION      QUANTITY  UNIT PRICE" + "\n\r" +  //
         rule + "\n\r" + "\r";
}

// A blank first line (line feed, carriage return), then the detail line.
inline std::string detail(std::string_view location, std::string_view number, std::string_view description,
                          std::string_view quantity, std::string_view price) {
  // The second line is 20 + 1 + 6 + 1 + 30 + 1 + 7 + 1 + 11 = 78 characters with the tests'
  // quantity and price widths.
  return "\n\r" + left(location, 20) + " " + std::string(number) + " " + left(description, 30) + " " +
         std::string(quantity) + " " + std::string(price) + "\n\r\r";
}

}  // namespace locate

namespace vendor {

inline std::string title(const std::string& date = kOct5) {
  return blanks(34) + "VENDOR REPORT" + "\n\n\r" + blanks(32) + date + "\n\r\r";
}

inline std::string header(std::string_view page) {
  return blanks(69) + "Page " + std::string(page) + "\n\r" + std::string(79, '*') + "\n\n\r\r";
}

// Six lines per vendor: a dashed rule, the name, two address lines, city and state, and a closing
// rule, each rule indented two blanks.
inline std::string detail(const Vendor& v) {
  const std::string rule(75, '-');
  std::string s = "  " + rule + "\n\r";
  s += blanks(6) + "NAME : " + left(v.name, 20) + blanks(8) + "CONTACT FIRST NAME : " + left(v.first, 10) +
       "\n\r";
  s += blanks(3) + "ADDRESS : " + left(v.add1, 20) + blanks(9) + "CONTACT LAST NAME : " + left(v.last, 14) +
       "\n\r";
  s += blanks(3) + "ADDRESS : " + left(v.add2, 20) + blanks(10) + "TELEPHONE NUMBER : " + left(v.phone, 14) +
       "\n\r";
  s += blanks(2) + "CITY, ST : " + left(v.city, 16) + blanks(2) + left(v.state, 2) + "\n\r";
  s += "  " + rule + "\n\r\r";
  return s;
}

// The count comes formatted by the caller; a row of asterisks precedes the total line.
inline std::string totals(std::string_view count) {
  return "\n\r" + std::string(79, '*') + "\n\r" + blanks(44) +
         "TOTAL NUMBER OF VENDORS : " + std::string(count) + "\n\r\r";
}

}  // namespace vendor
}  // namespace report::testing
