#pragma once
// The name a data file is opened under: a bare name in the data directory,
// at most eight characters, optionally a dot and up to three more, made of
// letters, digits and the marks ! # $ % & ' ( ) - @ ^ _ ` { } ~. Letters are
// taken in upper case. A name without extension gets .DAT.
//
// Anything else (empty, too long, two dots, blanks, path separators, drive
// letters, control or non-ASCII bytes) is 45 "INVALID FILENAME", so that no
// name can reach outside the data directory. Extensions the program keeps
// for its own files (.MEM, .M00, .LOG, .T00, and .K or .I followed by a
// digit and a digit from 1 to 9) are 66 "INVALID FILE EXTENSION".

#include <string>
#include <string_view>

#include "storage/catalogue.h"
#include "storage/error_codes.h"

namespace storage {

// Returns 0 and sets `file_name` (e.g. "INVENTRY.DAT"), or 45 or 66.
ErrorCode data_file_name(std::string_view name, std::string& file_name);

// The name a data file of the catalogue is opened under ("INVENTRY.DAT").
std::string data_file_name(const FileDef& file);

}  // namespace storage
