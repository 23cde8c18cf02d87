/*
 * Turns a name given for a data file into the upper-case name it is opened under, or returns an
 * error code. The name is upper-cased first, then split at its first dot. The base and the
 * extension are checked for length and characters, and reserved extensions are refused. A name
 * with no dot gets ".DAT" appended. The FileDef overload goes the same way and drops the code.
 */
#include "storage/file_name.h"

#include "storage/error_codes.h"

namespace storage {
namespace {

bool name_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

bool reserved_extension(std::string_view ext) {
  if (ext == "MEM" || ext == "M00" || ext == "LOG" || ext == "T00") return true;
  // K or I, a digit, then 1 to 9: "K01" and "I19" are reserved, "K10" and "K0A" are not.
  return ext.size() == 3 && (ext[0] == 'K' || ext[0] == 'I') && digit(ext[1]) && ext[2] >= '1' &&
         ext[2] <= '9';
}

}  // namespace

ErrorCode data_file_name(std::string_view name, std::string& file_name) {
  std::string upper;
  // Only ASCII a to z is raised, so bytes above 127 stay as they are and fail name_char below.
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  const size_t dot = upper.find('.');
  const std::string_view base = std::string_view(upper).substr(0, dot);
  const std::string_view ext =
      dot == std::string::npos ? std::string_view() : std::string_view(upper).substr(dot + 1);
  // "NAME." finds a dot with an empty extension and is refused here rather than getting ".DAT";
  // ".DAT" fails on its empty base.
  if (base.empty() || base.size() > 8 || (dot != std::string::npos && (ext.empty() || ext.size() > 3)))
    return kInvalidFilename;
  for (char c : base)
    if (!name_char(c)) return kInvalidFilename;
  for (char c : ext)
    if (!name_char(c)) return kInvalidFilename;  // a second dot lands here too
  if (reserved_extension(ext)) return kInvalidFileExtension;
  file_name = dot == std::string::npos ? upper + ".DAT" : upper;
  return kNoError;
}

std::string data_file_name(const FileDef& file) {
  std::string name;
  data_file_name(file.name, name);  // the catalogue's names are valid
  return name;
}

}  // namespace storage
