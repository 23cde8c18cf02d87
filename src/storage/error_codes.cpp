/*
 * Turns engine error codes and operating-system error numbers into the texts shown for them: a
 * code's text comes from error_info, and an operating-system number either maps to an engine code
 * or is looked up in a short table.
 */
#include "storage/error_codes.h"

namespace storage {
namespace {

// What the operating system's numbers above 18 mean to it; any other is
// "UNKNOWN DOS ERROR".
struct OsErrorText {
  platform::OsError error;
  std::string_view text;
};
constexpr OsErrorText kOsErrorTexts[] = {
    {platform::kWriteProtected, "WRITE-PROTECTED DISK"},
    {platform::kNotReady, "DRIVE NOT READY"},
    {platform::kWriteFault, "WRITE FAULT"},
    {platform::kReadFault, "READ FAULT"},
    {platform::kGeneralFailure, "GENERAL FAILURE"},
    {platform::kSharingViolation, error_info(kSharingViolation)->text},
    {platform::kDiskFull, "DISK FULL"},
};

}  // namespace

std::string_view error_text(ErrorCode code) {
  // A code with no entry gets the generic text instead of a null view.
  const ErrorInfo* info = error_info(code);
  return info ? info->text : "UNKNOWN ERROR";
}

std::string_view os_error_text(platform::OsError error) {
  // Numbers up to kLastOsCode share an engine code (os_code) and take its text, so only larger
  // ones reach the table.
  if (error >= 0 && error <= int{kLastOsCode}) return error_text(os_code(error));
  for (const OsErrorText& row : kOsErrorTexts)
    if (row.error == error) return row.text;
  return error_text(kUnknownDosError);
}

}  // namespace storage
