#pragma once
// Why an open data file could be opened only for reading (OPEN reported 67):
// the operating system's error of the attempt to open it for writing,
// kSharingViolation when another program holds it, kWriteProtected on a
// read-only disk, kAccessDenied when the file or its directory may not be
// written. 0 for a file open for writing, a closed file, or when not known.

#include "platform/files.h"
#include "storage/catalogue.h"

namespace storage {

platform::OsError write_refusal(const FileDef& file);

}  // namespace storage
