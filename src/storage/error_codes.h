#pragma once
// The error state of the record operations: ERROR_CODE and its text.
// Codes 1 to 18 are also the operating system's extended error numbers and
// share their texts.

#include <cstdint>
#include <string_view>

namespace storage {

enum ErrorCode : uint16_t {
  kNoError = 0,
  kFileNotFound = 2,
  kAccessDenied = 5,
  kInsufficientMemory = 8,
  kDataFileMismatch = 27,
  kRecordNotAvailable = 33,
  kRecordNotFound = 35,
  kInvalidDataFile = 36,
  kFileNotOpen = 37,
  kInvalidKeyFile = 38,
  kDuplicateKey = 40,
  kInvalidFilename = 45,
  kRebuildKeys = 46,
  kInvalidRecordDeclaration = 47,
  kFileAlreadyOpen = 51,
  kNoCreateAttribute = 54,
  kNoOpenScreen = 58,
  kExclusiveAccessRequired = 63,
  kSharingViolation = 64,
  kInvalidFileExtension = 66,
  kOpenedReadOnly = 67,
};

// The text of a code: empty for 0 (and for the unused 28, 44 and 53), the
// table text for 1 to 67, "UNKNOWN ERROR" above.
std::string_view error_text(int code);

// The meaning of an operating-system extended error above 18 (19 a
// write-protected disk, 39 a full disk ...). The system's own table gives
// these numbers other meanings, so a code that came from the operating
// system (a refused disk operation) is shown with this text wherever it is
// shown; below 19 the two tables agree.
std::string_view os_error_text(int code);

}  // namespace storage
