#pragma once
// History for a data file replaced whole outside the record engine (a
// restore from a backup): one entry per record that differs between the
// file it replaced and the file now, an ADD, PUT or DELETE as the record
// came, changed or went, all in one journal record, so that each record's
// newest entry still agrees with it.

#include <string>

#include "storage/catalogue.h"

namespace storage {

// `old_path`: the replaced data file (a copy of it), "" when there was
// none. Opens `file` through the record engine and closes it again.
// Returns "" or why no entry was appended. Does nothing with the history
// off.
std::string log_replaced_file(const FileDef& file, const std::string& old_path);

}  // namespace storage
