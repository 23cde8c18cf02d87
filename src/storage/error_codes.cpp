#include "storage/error_codes.h"

#include <array>

#include "platform/files.h"

namespace storage {
namespace {

constexpr std::array<std::string_view, 68> kTexts = {
    "",                                              // 0
    "INVALID FUNCTION NUMBER",                       // 1
    "FILE NOT FOUND",                                // 2
    "PATH NOT FOUND",                                // 3
    "TOO MANY OPEN FILES",                           // 4
    "ACCESS DENIED",                                 // 5
    "INVALID HANDLE",                                // 6
    "MEMORY CORRUPTED",                              // 7
    "INSUFFICIENT MEMORY",                           // 8
    "INVALID MEMORY BLOCK ADDRESS",                  // 9
    "INVALID ENVIRONMENT",                           // 10
    "INVALID FORMAT",                                // 11
    "INVALID ACCESS CODE",                           // 12
    "INVALID DATA",                                  // 13
    "UNKNOWN DOS ERROR",                             // 14
    "INVALID DRIVE",                                 // 15
    "CAN'T DELETE CURRENT DIRECTORY",                // 16
    "NOT SAME DEVICE",                               // 17
    "NO MORE FILES",                                 // 18
    "MODULE NOT FOUND",                              // 19
    "PROCEDURE OR FUNCTION NOT FOUND",               // 20
    "SUBSCRIPT OUT OF RANGE",                        // 21
    "INCORRECT NUMBER OF PARAMETERS",                // 22
    "DEFINED AS FUNCTION IN BINARY MODULE",          // 23
    "DEFINED AS PROCEDURE IN BINARY MODULE",         // 24
    "EXTERNAL PARAMETER NOT PASSED",                 // 25
    "FLOATING POINT EXCEPTION ERROR",                // 26
    "DATA FILE DOES NOT MATCH PROGRAM",              // 27
    "",                                              // 28 (not used)
    "RETURN LOCATION WOULD BE OVERLAID",             // 29
    "ENTRY NOT FOUND",                               // 30
    "ENTRY NOT AVAILABLE",                           // 31
    "FILE IS ALREADY LOCKED",                        // 32
    "RECORD NOT AVAILABLE",                          // 33
    "END OF FILE",                                   // 34
    "RECORD NOT FOUND",                              // 35
    "INVALID DATA FILE",                             // 36
    "FILE NOT OPEN",                                 // 37
    "INVALID KEY FILE",                              // 38
    "TOO MANY KEYS",                                 // 39
    "CREATES DUPLICATE KEY",                         // 40
    "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA",  // 41
    "INVALID KEY DECLARATION",                       // 42
    "RECORD IS ALREADY HELD",                        // 43
    "",                                              // 44 (not used)
    "INVALID FILENAME",                              // 45
    "KEY FILE MUST BE REBUILT",                      // 46
    "INVALID RECORD DECLARATION",                    // 47
    ".SYM FILE NOT FOUND",                           // 48
    "UNABLE TO LOG TRANSACTION",                     // 49
    "MISSING RETURN",                                // 50
    "FILE ALREADY OPEN",                             // 51
    " HAS COMPILE ERRORS",                           // 52
    "",                                              // 53 (not used)
    "NO CREATE ATTRIBUTE",                           // 54
    "FILE MUST BE SHARED",                           // 55
    "KEY AND FILE MISMATCH",                         // 56
    "EXTERNAL PARAMETER TYPE MISMATCH",              // 57
    "NO OPEN SCREEN",                                // 58
    "LOGOUT ALREADY ACTIVE",                         // 59
    "INVALID MEMO FILE",                             // 60
    "EXTERNAL PARAMETER EXPECTED",                   // 61
    "ASK/ACCEPT IN IDLE PROCEDURE",                  // 62
    "EXCLUSIVE ACCESS REQUIRED",                     // 63
    "SHARING VIOLATION",                             // 64
    "UNABLE TO ROLLBACK TRANSACTION",                // 65
    "INVALID FILE EXTENSION",                        // 66
    "FILE OPENED READ-ONLY",                         // 67
};

}  // namespace

std::string_view error_text(int code) {
  if (code < 0) return "UNKNOWN ERROR";
  if (code >= static_cast<int>(kTexts.size())) return "UNKNOWN ERROR";
  return kTexts[code];
}

std::string_view os_error_text(int code) {
  if (code >= 0 && code <= 18) return error_text(code);
  switch (code) {
    case platform::kWriteProtected:
      return "WRITE-PROTECTED DISK";
    case platform::kNotReady:
      return "DRIVE NOT READY";
    case platform::kWriteFault:
      return "WRITE FAULT";
    case platform::kReadFault:
      return "READ FAULT";
    case platform::kGeneralFailure:
      return "GENERAL FAILURE";
    case platform::kSharingViolation:
      return "SHARING VIOLATION";
    case platform::kDiskFull:
      return "DISK FULL";
    default:
      return "UNKNOWN DOS ERROR";
  }
}

}  // namespace storage
