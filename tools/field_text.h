#pragma once
// Field values as text, the way invtool reads and prints them.
//
// Strings are written in double quotes; inside them `"` and `\` are escaped
// with a backslash and every byte outside 0x20..0x7E is written \xHH (upper
// case hex on output, either case on input). Bytes are those stored in the
// record (code page 437). DECIMAL values are plain decimal text with exactly
// the field's decimal places; LONG values plain whole numbers.

#include <optional>
#include <string>
#include <string_view>

#include "storage/catalogue.h"
#include "storage/record.h"

namespace tools {

// `bytes` quoted and escaped.
std::string quote(std::string_view bytes);

// The bytes of a quoted string token (quotes included in `token`); nullopt
// when it is not a well-formed quoted string.
std::optional<std::string> unquote(std::string_view token);

// The field's value as the tool prints it: quoted string at full width, or
// the number in plain decimal.
std::string field_text(const storage::Record& record, const storage::FieldDef& field);

// Assigns `token` to the field. Returns an empty string on success, else the
// reason the value does not fit (the record is then unchanged). DECIMAL text
// is rounded exactly as the field's storage rules say; LONG must be a whole
// number within 32 bits; a string must be quoted and no longer than the
// field.
std::string assign_field(storage::Record& record, const storage::FieldDef& field, std::string_view token);

}  // namespace tools
