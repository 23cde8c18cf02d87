#pragma once
// The error state of the record operations: ERROR_CODE and its text.
//
// One table holds every code 0 to 67: its number, its enumerator, its text
// and how the program raises it (returned in ERROR_CODE, or a stop through
// the "Program Halt" window, or both, or not at all). Codes 1 to 18 are also
// the operating system's extended error numbers and share their texts.
// Codes 68 and above are shown as internal errors by the "Program Halt"
// window; 999 carries a text of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files.h"

namespace storage {

// How a code reaches the procedures (a bit set).
enum Raised : uint8_t {
  kNotRaised = 0,  // only a text: nothing in this program raises it
  kReturned = 1,   // left in ERROR_CODE; the procedure goes on
  kStops = 2,      // ends the program through halt()
  kReturnedOrStops = kReturned | kStops,
};

// X(code, enumerator, text, how it is raised). Codes 1 to 18 are the operating
// system's numbers: OPEN and CREATE return them when a data file cannot be
// opened or created, and a refused seek, read or write stops with them.
#define STORAGE_ERROR_TABLE(X)                                                           \
  X(0, kNoError, "", kReturned)                                                          \
  X(1, kInvalidFunctionNumber, "INVALID FUNCTION NUMBER", kReturnedOrStops)              \
  X(2, kFileNotFound, "FILE NOT FOUND", kReturnedOrStops)                                \
  X(3, kPathNotFound, "PATH NOT FOUND", kReturnedOrStops)                                \
  X(4, kTooManyOpenFiles, "TOO MANY OPEN FILES", kReturnedOrStops)                       \
  X(5, kAccessDenied, "ACCESS DENIED", kReturnedOrStops)                                 \
  X(6, kInvalidHandle, "INVALID HANDLE", kReturnedOrStops)                               \
  X(7, kMemoryCorrupted, "MEMORY CORRUPTED", kReturnedOrStops)                           \
  X(8, kInsufficientMemory, "INSUFFICIENT MEMORY", kReturnedOrStops)                     \
  X(9, kInvalidMemoryBlockAddress, "INVALID MEMORY BLOCK ADDRESS", kReturnedOrStops)     \
  X(10, kInvalidEnvironment, "INVALID ENVIRONMENT", kReturnedOrStops)                    \
  X(11, kInvalidFormat, "INVALID FORMAT", kReturnedOrStops)                              \
  X(12, kInvalidAccessCode, "INVALID ACCESS CODE", kReturnedOrStops)                     \
  X(13, kInvalidData, "INVALID DATA", kReturnedOrStops)                                  \
  X(14, kUnknownDosError, "UNKNOWN DOS ERROR", kReturnedOrStops)                         \
  X(15, kInvalidDrive, "INVALID DRIVE", kReturnedOrStops)                                \
  X(16, kCantDeleteCurrentDirectory, "CAN'T DELETE CURRENT DIRECTORY", kReturnedOrStops) \
  X(17, kNotSameDevice, "NOT SAME DEVICE", kReturnedOrStops)                             \
  X(18, kNoMoreFiles, "NO MORE FILES", kReturnedOrStops)                                 \
  X(19, kModuleNotFound, "MODULE NOT FOUND", kNotRaised)                                 \
  X(20, kProcedureNotFound, "PROCEDURE OR FUNCTION NOT FOUND", kNotRaised)               \
  X(21, kSubscriptOutOfRange, "SUBSCRIPT OUT OF RANGE", kNotRaised)                      \
  X(22, kIncorrectParameterCount, "INCORRECT NUMBER OF PARAMETERS", kNotRaised)          \
  X(23, kDefinedAsFunction, "DEFINED AS FUNCTION IN BINARY MODULE", kNotRaised)          \
  X(24, kDefinedAsProcedure, "DEFINED AS PROCEDURE IN BINARY MODULE", kNotRaised)        \
  X(25, kExternalParameterNotPassed, "EXTERNAL PARAMETER NOT PASSED", kNotRaised)        \
  X(26, kFloatingPointException, "FLOATING POINT EXCEPTION ERROR", kNotRaised)           \
  X(27, kDataFileMismatch, "DATA FILE DOES NOT MATCH PROGRAM", kReturned)                \
  X(28, kUnused28, "", kNotRaised)                                                       \
  X(29, kReturnLocationOverlaid, "RETURN LOCATION WOULD BE OVERLAID", kNotRaised)        \
  X(30, kEntryNotFound, "ENTRY NOT FOUND", kNotRaised)                                   \
  X(31, kEntryNotAvailable, "ENTRY NOT AVAILABLE", kNotRaised)                           \
  X(32, kFileAlreadyLocked, "FILE IS ALREADY LOCKED", kNotRaised)                        \
  X(33, kRecordNotAvailable, "RECORD NOT AVAILABLE", kReturned)                          \
  X(34, kEndOfFile, "END OF FILE", kNotRaised)                                           \
  X(35, kRecordNotFound, "RECORD NOT FOUND", kReturned)                                  \
  X(36, kInvalidDataFile, "INVALID DATA FILE", kStops)                                   \
  X(37, kFileNotOpen, "FILE NOT OPEN", kReturned)                                        \
  X(38, kInvalidKeyFile, "INVALID KEY FILE", kReturnedOrStops)                           \
  X(39, kTooManyKeys, "TOO MANY KEYS", kNotRaised)                                       \
  X(40, kDuplicateKey, "CREATES DUPLICATE KEY", kReturned)                               \
  X(41, kModuleNotCompiled, "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA", kNotRaised)  \
  X(42, kInvalidKeyDeclaration, "INVALID KEY DECLARATION", kNotRaised)                   \
  X(43, kRecordAlreadyHeld, "RECORD IS ALREADY HELD", kNotRaised)                        \
  X(44, kUnused44, "", kNotRaised)                                                       \
  X(45, kInvalidFilename, "INVALID FILENAME", kReturnedOrStops)                          \
  X(46, kRebuildKeys, "KEY FILE MUST BE REBUILT", kReturnedOrStops)                      \
  X(47, kInvalidRecordDeclaration, "INVALID RECORD DECLARATION", kStops)                 \
  X(48, kSymFileNotFound, ".SYM FILE NOT FOUND", kNotRaised)                             \
  X(49, kUnableToLogTransaction, "UNABLE TO LOG TRANSACTION", kNotRaised)                \
  X(50, kMissingReturn, "MISSING RETURN", kNotRaised)                                    \
  X(51, kFileAlreadyOpen, "FILE ALREADY OPEN", kReturned)                                \
  X(52, kHasCompileErrors, " HAS COMPILE ERRORS", kNotRaised)                            \
  X(53, kUnused53, "", kNotRaised)                                                       \
  X(54, kNoCreateAttribute, "NO CREATE ATTRIBUTE", kReturned)                            \
  X(55, kFileMustBeShared, "FILE MUST BE SHARED", kNotRaised)                            \
  X(56, kKeyAndFileMismatch, "KEY AND FILE MISMATCH", kNotRaised)                        \
  X(57, kExternalParameterTypeMismatch, "EXTERNAL PARAMETER TYPE MISMATCH", kNotRaised)  \
  X(58, kNoOpenScreen, "NO OPEN SCREEN", kStops)                                         \
  X(59, kLogoutAlreadyActive, "LOGOUT ALREADY ACTIVE", kNotRaised)                       \
  X(60, kInvalidMemoFile, "INVALID MEMO FILE", kNotRaised)                               \
  X(61, kExternalParameterExpected, "EXTERNAL PARAMETER EXPECTED", kNotRaised)           \
  X(62, kAskAcceptInIdle, "ASK/ACCEPT IN IDLE PROCEDURE", kNotRaised)                    \
  X(63, kExclusiveAccessRequired, "EXCLUSIVE ACCESS REQUIRED", kStops)                   \
  X(64, kSharingViolation, "SHARING VIOLATION", kReturnedOrStops)                        \
  X(65, kUnableToRollback, "UNABLE TO ROLLBACK TRANSACTION", kNotRaised)                 \
  X(66, kInvalidFileExtension, "INVALID FILE EXTENSION", kReturned)                      \
  X(67, kOpenedReadOnly, "FILE OPENED READ-ONLY", kReturned)

// ERROR_CODE is a 16-bit number; beyond the table it may hold an operating
// system's error above 18 (see os_code) and, in a stop, an internal code.
enum ErrorCode : uint16_t {
#define STORAGE_ERROR_ENUMERATOR(code, name, text, raised) name = code,
  STORAGE_ERROR_TABLE(STORAGE_ERROR_ENUMERATOR)
#undef STORAGE_ERROR_ENUMERATOR
  // A stop whose text on the "Program Halt" window is supplied by the part
  // of the program that raised it.
  kSuppliedText = 999,
};

struct ErrorInfo {
  ErrorCode code;
  std::string_view name;  // the enumerator, for messages of tools and tests
  std::string_view text;
  Raised raised;
};

inline constexpr std::array kErrorTable = {
#define STORAGE_ERROR_ROW(code, name, text, raised) ErrorInfo{name, #name, text, raised},
    STORAGE_ERROR_TABLE(STORAGE_ERROR_ROW)
#undef STORAGE_ERROR_ROW
};
static_assert(kErrorTable.size() == 68, "the table holds the codes 0 to 67");

// The last code of the table, and the last one shared with the operating
// system's extended error numbers.
inline constexpr ErrorCode kLastTableCode = kOpenedReadOnly;
inline constexpr ErrorCode kLastOsCode = kNoMoreFiles;

namespace detail {
constexpr bool rows_in_code_order() {
  for (size_t i = 0; i < kErrorTable.size(); ++i)
    if (kErrorTable[i].code != i) return false;
  return kErrorTable.back().code == kLastTableCode;
}
}  // namespace detail
static_assert(detail::rows_in_code_order(), "row i of the error table holds code i");

// The row of a code, or null above 67.
constexpr const ErrorInfo* error_info(ErrorCode code) {
  return code < kErrorTable.size() ? &kErrorTable[code] : nullptr;
}

// The text of a code: empty for 0 (and for the unused 28, 44 and 53), the
// table text for 1 to 67, "UNKNOWN ERROR" above.
std::string_view error_text(ErrorCode code);

// An operating system's error number as a code: the same number. Below 19
// it means the same in both tables; above, ERROR_CODE and a stop carry the
// operating system's number, shown with os_error_text.
constexpr ErrorCode os_code(platform::OsError error) { return static_cast<ErrorCode>(error); }
// An error number as the file services report it (0 for success).
constexpr platform::OsError as_os_error(int number) { return static_cast<platform::OsError>(number); }

// The meaning of an operating-system extended error: below 19 the table's
// text; above, the system's own table gives the numbers other meanings, so
// a code that came from the operating system (a refused disk operation) is
// shown with this text wherever it is shown (19 a write-protected disk, 39 a
// full disk ...; any other "UNKNOWN DOS ERROR").
std::string_view os_error_text(platform::OsError error);

}  // namespace storage
