#include "storage/error_codes.h"

#include <gtest/gtest.h>

namespace storage {
namespace {

TEST(ErrorText, TableTextsAndTheirGaps) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {{0, ""},
                        {2, "FILE NOT FOUND"},
                        {16, "CAN'T DELETE CURRENT DIRECTORY"},
                        {28, ""},
                        {33, "RECORD NOT AVAILABLE"},
                        {40, "CREATES DUPLICATE KEY"},
                        {44, ""},
                        {46, "KEY FILE MUST BE REBUILT"},
                        {52, " HAS COMPILE ERRORS"},
                        {53, ""},
                        {67, "FILE OPENED READ-ONLY"},
                        {68, "UNKNOWN ERROR"},
                        {65535, "UNKNOWN ERROR"}};
  for (const Case& c : cases) EXPECT_EQ(error_text(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace storage
