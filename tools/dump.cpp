/*
 * Turns a data file into CSV for invtool dump. dump_file opens the file read-only and writes the
 * row of field names. Then it either walks every slot in record order or, given a key, reads the
 * key file's leaf entries and fetches each record they list. field_csv formats one field by its
 * type, and csv_field quotes it when needed.
 */
#include "tools/dump.h"

#include <cstdio>
#include <memory>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/services.h"
#include "storage/day_number.h"
#include "storage/field_storage.h"
#include "storage/key_file.h"
#include "tools/data_reader.h"
#include "tools/local_conventions.h"

namespace tools {
namespace {

std::string field_csv(const storage::FieldDef& f, const uint8_t* record) {
  const uint8_t* p = record + f.offset;
  switch (f.type) {
    case storage::FieldType::kString: {
      std::string s = storage::unpack_string(p, f.length);
      // When the string is all blanks, find_last_not_of gives npos; npos+1 wraps to 0 and the
      // string empties.
      s.erase(s.find_last_not_of(' ') + 1);
      return csv_field(platform::cp437_to_utf8(s));
    }
    case storage::FieldType::kDecimal:
      return csv_field(local_number(storage::unpack_decimal_text(p, f.digits, f.decimals)));
    case storage::FieldType::kLong: {
      // The only LONG fields of the catalogue hold dates.
      int32_t day = storage::unpack_long(p);
      // Day 0 is an empty date and writes an empty field.
      if (day == 0) return {};
      storage::Date d = storage::date_of(day);
      if (d.year == 0) return std::to_string(day);  // not a valid day number: shown as stored
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
      return text;
    }
    // SHORT fields write an empty field.
    case storage::FieldType::kShort:
      break;
  }
  return {};
}

void write_row(const storage::FileDef& def, const uint8_t* record, std::ostream& out) {
  for (size_t i = 0; i < def.fields.size(); ++i) out << (i ? "," : "") << field_csv(*def.fields[i], record);
  out << "\r\n";
}

void write_header_row(const storage::FileDef& def, std::ostream& out) {
  for (size_t i = 0; i < def.fields.size(); ++i)
    out << (i ? "," : "") << csv_field(std::string(def.fields[i]->name));
  out << "\r\n";
}

}  // namespace

std::string csv_field(const std::string& text) {
  // For example, a,b becomes "a,b" and say "hi" becomes "say ""hi""": each quote is doubled inside
  // the surrounding quotes.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string dump_file(const storage::FileDef& def, const storage::KeyDef* key, std::ostream& out) {
  DataHeaderView v;
  std::string problem;
  bool missing = false;
  std::unique_ptr<platform::File> file = open_data(def, v, problem, &missing);
  // Checked before the null file, since a missing file also comes back null.
  if (missing) {
    // A file not created yet has no records: its columns are still worth knowing.
    write_header_row(def, out);
    return {};
  }
  if (!file) return problem;
  const std::string& path = file->path();

  write_header_row(def, out);
  if (!key) {
    bool read = for_each_slot(*file, v, [&](const SlotView& s) {
      if (s.live()) write_row(def, s.record, out);
    });
    if (!read) return path + ": slots cannot be read";
    // The header claims more slots than the file's length holds; rows written so far stay in out.
    if (slots_in_file(v) < v.slot_count)
      return path + ": only " + std::to_string(slots_in_file(v)) + " of the header's " +
             std::to_string(v.slot_count) + " slots are in the file, run check";
    return {};
  }
  platform::Files& files = *platform::services().files;
  std::string key_path = storage::key_file_name(path, key->number);
  int error = 0;
  std::unique_ptr<platform::File> key_file = files.open(key_path, platform::Access::kReadOnly, error);
  if (!key_file) return failed(key_path, "cannot be opened", error);
  KeyEntries entries;
  if (!read_key_entries(*key_file, *key, entries)) return key_path + ": damaged, run check";
  std::vector<uint8_t> record;
  // Rows follow key entry order, so a record with no entry in the key is never reached.
  for (uint32_t r : entries.records) {
    // An entry naming a slot the data file cannot give back stops the dump partway through its
    // output.
    if (!storage::read_stored_record(*file, v, r, record))
      return key_path + ": entry for a record that is not there, run check";
    write_row(def, record.data(), out);
  }
  return {};
}

}  // namespace tools
