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
      s.erase(s.find_last_not_of(' ') + 1);
      return csv_field(platform::cp437_to_utf8(s));
    }
    case storage::FieldType::kDecimal:
      return csv_field(local_number(storage::unpack_decimal_text(p, f.digits, f.decimals)));
    case storage::FieldType::kLong: {
      // The only LONG fields of the catalogue hold dates.
      int32_t day = storage::unpack_long(p);
      if (day == 0) return {};
      storage::Date d = storage::date_of(day);
      if (d.year == 0) return std::to_string(day);  // not a valid day number: shown as stored
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
      return text;
    }
    case storage::FieldType::kShort:
      break;
  }
  return {};
}

void write_row(const storage::FileDef& def, const uint8_t* record, std::ostream& out) {
  for (size_t i = 0; i < def.fields.size(); ++i) out << (i ? "," : "") << field_csv(*def.fields[i], record);
  out << "\r\n";
}

}  // namespace

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string dump_file(const storage::FileDef& def, const storage::KeyDef* key, std::ostream& out) {
  platform::Files& files = *platform::services().files;
  std::string path = files.full_path(std::string(def.name) + ".DAT");
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadOnly, error);
  if (!file) return path + ": cannot be opened (error " + std::to_string(error) + ")";
  DataHeaderView v;
  std::string problem = read_data_header(*file, def, v);
  if (!problem.empty()) return path + ": " + problem;

  for (size_t i = 0; i < def.fields.size(); ++i)
    out << (i ? "," : "") << csv_field(std::string(def.fields[i]->name));
  out << "\r\n";
  if (!key) {
    bool read = for_each_slot(*file, v, [&](const SlotView& s) {
      if (!(s.status & 0x10)) write_row(def, s.record, out);
    });
    if (!read) return path + ": slots cannot be read";
    if (slots_in_file(v) < v.slot_count)
      return path + ": only " + std::to_string(slots_in_file(v)) + " of the header's " +
             std::to_string(v.slot_count) + " slots are in the file, run check";
    return {};
  }
  std::string key_path = storage::key_file_name(path, key->number);
  std::unique_ptr<platform::File> key_file = files.open(key_path, platform::Access::kReadOnly, error);
  if (!key_file) return key_path + ": cannot be opened (error " + std::to_string(error) + ")";
  KeyEntries entries;
  if (!read_key_entries(*key_file, *key, entries)) return key_path + ": damaged, run check";
  std::vector<uint8_t> slot;
  for (uint32_t r : entries.records) {
    if (!read_slot(*file, v, r, slot) || (slot[0] & 0x10))
      return key_path + ": entry for a record that is not there, run check";
    write_row(def, slot.data() + storage::kSlotPrefixLength, out);
  }
  return {};
}

}  // namespace tools
