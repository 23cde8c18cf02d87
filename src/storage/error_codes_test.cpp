/*
 * Checks the error table three ways against lists written out on their own: each code's text and
 * row, each code's raised bits against the lists of returned and stopping codes, and os_error_text
 * against operating-system numbers whose meanings differ from the table's above 18. Codes past the
 * table must have no row and read as "UNKNOWN ERROR", and every enumerator name must appear once
 * only.
 */
#include "storage/error_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace storage {
namespace {

// Every text of the table, written out again from the list of codes the
// operator's messages use, so that a slip in the table shows here.
constexpr std::string_view kExpectedTexts[] = {
    "",
    "INVALID FUNCTION NUMBER",
    "FILE NOT FOUND",
    "PATH NOT FOUND",
    "TOO MANY OPEN FILES",
    "ACCESS DENIED",
    "INVALID HANDLE",
    "MEMORY CORRUPTED",
    "INSUFFICIENT MEMORY",
    "INVALID MEMORY BLOCK ADDRESS",
    "INVALID ENVIRONMENT",
    "INVALID FORMAT",
    "INVALID ACCESS CODE",
    "INVALID DATA",
    "UNKNOWN DOS ERROR",
    "INVALID DRIVE",
    "CAN'T DELETE CURRENT DIRECTORY",
    "NOT SAME DEVICE",
    "NO MORE FILES",
    "MODULE NOT FOUND",
    "PROCEDURE OR FUNCTION NOT FOUND",
    "SUBSCRIPT OUT OF RANGE",
    "INCORRECT NUMBER OF PARAMETERS",
    "DEFINED AS FUNCTION IN BINARY MODULE",
    "DEFINED AS PROCEDURE IN BINARY MODULE",
    "EXTERNAL PARAMETER NOT PASSED",
    "FLOATING POINT EXCEPTION ERROR",
    "DATA FILE DOES NOT MATCH PROGRAM",
    "",
    "RETURN LOCATION WOULD BE OVERLAID",
    "ENTRY NOT FOUND",
    "ENTRY NOT AVAILABLE",
    "FILE IS ALREADY LOCKED",
    "RECORD NOT AVAILABLE",
    "END OF FILE",
    "RECORD NOT FOUND",
    "INVALID DATA FILE",
    "FILE NOT OPEN",
    "INVALID KEY FILE",
    "TOO MANY KEYS",
    "CREATES DUPLICATE KEY",
    "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA",
    "INVALID KEY DECLARATION",
    "RECORD IS ALREADY HELD",
    "",
    "INVALID FILENAME",
    "KEY FILE MUST BE REBUILT",
    "INVALID RECORD DECLARATION",
    ".SYM FILE NOT FOUND",
    "UNABLE TO LOG TRANSACTION",
    "MISSING RETURN",
    "FILE ALREADY OPEN",
    " HAS COMPILE ERRORS",
    "",
    "NO CREATE ATTRIBUTE",
    "FILE MUST BE SHARED",
    "KEY AND FILE MISMATCH",
    "EXTERNAL PARAMETER TYPE MISMATCH",
    "NO OPEN SCREEN",
    "LOGOUT ALREADY ACTIVE",
    "INVALID MEMO FILE",
    "EXTERNAL PARAMETER EXPECTED",
    "ASK/ACCEPT IN IDLE PROCEDURE",
    "EXCLUSIVE ACCESS REQUIRED",
    "SHARING VIOLATION",
    "UNABLE TO ROLLBACK TRANSACTION",
    "INVALID FILE EXTENSION",
    "FILE OPENED READ-ONLY",
};
// Ties the list's length to the table's, so a row added without its text here fails to compile
// rather than going unchecked.
static_assert(std::size(kExpectedTexts) == kErrorTable.size());

TEST(ErrorTable, EveryCodesTextAndTheCodesBeyond) {
  // Row i must hold code i and its text must match position i of the list; this repeats at run
  // time what the header's static_assert proves at compile time.
  for (size_t code = 0; code < std::size(kExpectedTexts); ++code) {
    const ErrorCode c = ErrorCode(code);
    EXPECT_EQ(error_text(c), kExpectedTexts[code]) << code;
    ASSERT_NE(error_info(c), nullptr) << code;
    EXPECT_EQ(error_info(c)->code, c);
  }
  // The three unused codes have empty texts and are never raised; they are kept only so that row i
  // stays code i.
  for (ErrorCode unused : {kUnused28, kUnused44, kUnused53}) {
    EXPECT_EQ(error_text(unused), "") << int{unused};
    EXPECT_EQ(error_info(unused)->raised, kNotRaised) << int{unused};
  }
  // 68 is the first code past the table, and 999 has an enumerator but no row, so both get a null
  // row and the generic text, as do the largest 16-bit values.
  for (int beyond : {68, 999, 1000, 65535}) {
    EXPECT_EQ(error_info(ErrorCode(beyond)), nullptr) << beyond;
    EXPECT_EQ(error_text(ErrorCode(beyond)), "UNKNOWN ERROR") << beyond;
  }
  std::set<std::string_view> names;
  // insert returns false for a name already in the set, so a copied row that kept its enumerator
  // name is caught.
  for (const ErrorInfo& row : kErrorTable) EXPECT_TRUE(names.insert(row.name).second) << row.name;
}

// Which codes an operation leaves in ERROR_CODE and which end the program:
// the record operations' lists of returned codes and of stops, plus 58 from
// ACCEPT. The operating system's numbers 1 to 18 can be both (an open that
// fails returns them, a refused read or write stops with them).
TEST(ErrorTable, ReturnedAndStoppingCodes) {
  // Codes in both lists, such as 38, 45, 46 and 64, must be kReturnedOrStops.
  const std::set<int> returned = {0, 27, 33, 35, 37, 38, 40, 45, 46, 51, 54, 64, 66, 67};
  const std::set<int> stops = {8, 36, 38, 45, 46, 47, 58, 63, 64};
  for (const ErrorInfo& row : kErrorTable) {
    const int code = row.code;
    // Codes 1 to 18 must carry both bits whatever the lists say.
    const bool os = code >= 1 && code <= kLastOsCode;
    // Code 27, for example, is not an operating-system code and is only in the returned list, so
    // its row must be exactly kReturned.
    EXPECT_EQ((row.raised & kReturned) != 0, os || returned.contains(code)) << code << " " << row.name;
    EXPECT_EQ((row.raised & kStops) != 0, os || stops.contains(code)) << code << " " << row.name;
  }
}

TEST(ErrorTable, OperatingSystemTexts) {
  struct Case {
    int error;
    std::string_view text;
  };
  // Above 18 the operating system's meanings differ from the table's: 19 is "MODULE NOT FOUND" in
  // the table but a write-protected disk here, and 32 is a sharing violation, not a locked file;
  // 40 and -1 have no meaning and fall to "UNKNOWN DOS ERROR".
  const Case cases[] = {{2, "FILE NOT FOUND"},     {5, "ACCESS DENIED"},
                        {18, "NO MORE FILES"},     {19, "WRITE-PROTECTED DISK"},
                        {21, "DRIVE NOT READY"},   {29, "WRITE FAULT"},
                        {30, "READ FAULT"},        {31, "GENERAL FAILURE"},
                        {32, "SHARING VIOLATION"}, {39, "DISK FULL"},
                        {40, "UNKNOWN DOS ERROR"}, {-1, "UNKNOWN DOS ERROR"}};
  for (const Case& c : cases) EXPECT_EQ(os_error_text(platform::OsError(c.error)), c.text) << c.error;
}

}  // namespace
}  // namespace storage
