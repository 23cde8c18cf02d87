#pragma once
// The error state and the operations on whole files (file_ops.cpp); the
// contract they share with the record operations is in record_ops.h, which
// includes this header.

#include <string>
#include <string_view>
#include <vector>

#include "storage/catalogue.h"
#include "storage/error_codes.h"

namespace storage {

// ---- error state ----
ErrorCode ERROR_CODE();
std::string_view ERROR_TEXT();

// ---- whole files ----
int OPEN(const FileDef& file);
int CREATE(const FileDef& file);
void BUILD(const FileDef& file);
int CLOSE(const FileDef& file);
// Closes every open file (program end).
void close_all();
// What the last BUILD had to mend beyond the header that the operator should
// know of, one line each: never-written slots among the records that its
// repair of a cut-off change turned into deleted slots. Empty otherwise.
const std::vector<std::string>& repair_notes();

}  // namespace storage
