/*
 * Sets, shows or removes one product's reorder level, and lists what to order. Both commands first
 * replay the journals of the files they read, then scan live records through each_live_record. The
 * level command checks that the product is on INVENTRY before it reads or changes REORDER.LVL. The
 * report joins inventory records with their reorder levels, and with vendor phones keyed by the
 * folded vendor name. It collects Order rows, sorts them by product number (or by folded vendor,
 * then product) and writes CSV or aligned columns converted from code page 437 to UTF-8.
 */
#include "tools/reorder.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/services.h"
#include "storage/catalogue.h"
#include "storage/data_file.h"
#include "storage/field_storage.h"
#include "storage/key_image.h"
#include "storage/reorder_levels.h"
#include "tools/data_reader.h"
#include "tools/dump.h"
#include "tools/journal_replay.h"

namespace tools {
namespace {

using storage::FieldDef;

// Calls `each` with every live record of a data file (none when the file is
// missing); an empty string, or why the file cannot be read.
std::string each_live_record(const storage::FileDef& def, const std::function<void(const uint8_t*)>& each) {
  platform::Files& files = *platform::services().files;
  const std::string path = files.full_path(std::string(def.name) + ".DAT");
  // A missing .DAT file gives no records and an empty result, so callers see an empty scan rather
  // than an error.
  if (!files.exists(path)) return {};
  int error = 0;
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadOnly, error);
  if (!file) return path + ": cannot be opened (error " + std::to_string(error) + ")";
  DataHeaderView view;
  const std::string problem = read_data_header(*file, def, view);
  if (!problem.empty()) return path + ": " + problem;
  // Slots whose status has the kSlotDeleted bit are skipped; every other slot's record is passed
  // to `each`.
  const bool read = for_each_slot(*file, view, [&](const SlotView& s) {
    if (!(s.status & storage::kSlotDeleted)) each(s.record);
  });
  // When a slot cannot be read, records already passed to `each` stay passed, so callers use what
  // they collected only when the result is empty.
  return read ? std::string() : path + ": slots cannot be read";
}

// Product numbers and quantities come from unpack_decimal_scaled with the field's digits and
// decimals, and are compared directly as integers.
int64_t whole(const FieldDef& f, const uint8_t* record) {
  return storage::unpack_decimal_scaled(record + f.offset, f.digits, f.decimals);
}

std::string trimmed(const FieldDef& f, const uint8_t* record) {
  std::string s = storage::unpack_string(record + f.offset, f.length);
  // An all-blank field becomes empty: find_last_not_of returns npos, and npos + 1 wraps to 0.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The text as the keys compare it.
std::string folded(const FieldDef& f, const uint8_t* record) {
  std::string s = storage::unpack_string(record + f.offset, f.length);
  // Each byte goes through fold_key_byte, so the inventory vendor "acme" and the vendor "Acme"
  // give the same string and share one phone.
  for (char& c : s) c = static_cast<char>(storage::fold_key_byte(static_cast<uint8_t>(c)));
  return s;
}

std::optional<int64_t> whole_number(const std::string& text) {
  int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The text must be read in full. "12" gives 12; "12x", " 12", "+5", "" and out-of-range text
  // give nullopt. A leading '-' is accepted.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// Code page 437 text as UTF-8, padded (or right-aligned) to `width` characters.
std::string cell(const std::string& cp437, size_t width, bool right = false) {
  // Padding is counted in code page 437 bytes, one per character, before conversion, because
  // characters such as ö take more bytes in UTF-8. Text longer than `width` is not cut.
  const std::string pad(cp437.size() < width ? width - cp437.size() : 0, ' ');
  const std::string utf8 = platform::cp437_to_utf8(cp437);
  return right ? pad + utf8 : utf8 + pad;
}

std::string without_trailing_blanks(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// One report line. units() is what to order: a level of 5 with -2 on hand gives 7.
struct Order {
  int64_t product;
  std::string description, vendor, vendor_key, phone;  // code page 437; vendor_key folded
  int64_t quantity, level;
  int64_t units() const { return level - quantity; }
};

}  // namespace

int reorder_level(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // With two words, a level that does not parse becomes -1, so it is refused like a negative
  // level; with one word, the level stays 0 and is not used.
  const std::optional<int64_t> product = words.empty() ? std::nullopt : whole_number(words[0]);
  const bool setting = words.size() == 2;
  const int64_t level = setting ? whole_number(words[1]).value_or(-1) : 0;
  // Every wrong word exits with status 2 before any file is touched.
  if (words.empty() || words.size() > 2 || !product || !storage::valid_product(*product) ||
      !storage::valid_level(level)) {
    err << "invtool: reorder wants a product number and optionally a level from 0 to "
        << storage::kMaxReorderLevel << " (0 removes it)\n";
    return 2;
  }
  // Only INVENTRY's journal is replayed; REORDER.LVL is handled afterwards by the storage
  // functions.
  const storage::FileDef* read[] = {&storage::INVENTRY};
  if (std::string refusal = replay_journals(read, err); !refusal.empty()) {
    err << "invtool: " << refusal << "\n";
    return 1;
  }
  bool on_file = false;
  // The product must be among the live records. A missing INVENTRY.DAT yields no records, so the
  // product is then reported as not on file.
  std::string problem = each_live_record(storage::INVENTRY, [&](const uint8_t* record) {
    if (whole(storage::INV_PRODUCT_NO, record) == *product) on_file = true;
  });
  // The product is named as typed, as in "product 99 is not on file".
  if (problem.empty() && !on_file) problem = "product " + words[0] + " is not on file";
  platform::Files& files = *platform::services().files;
  // The narrowing to 32 bits happens only after valid_product has accepted the number.
  const auto product_number = static_cast<int32_t>(*product);
  std::string done;
  if (problem.empty() && !setting) {
    storage::ReorderLevels levels;
    problem = storage::read_reorder_levels(files, levels);
    const std::optional<int32_t> now = levels.level_of(product_number);
    done = now ? "reorder level " + std::to_string(*now) : "no reorder level";
  } else if (problem.empty()) {
    const auto new_level = static_cast<int32_t>(level);
    // A new level of 0 removes the entry, and the message then says "removed".
    problem = storage::change_reorder_level(files, product_number, new_level);
    done = new_level ? "reorder level " + std::to_string(new_level) : "reorder level removed";
  }
  // Any failure, including reading or writing REORDER.LVL, exits with 1 and writes nothing to
  // `out`.
  if (!problem.empty()) {
    err << "invtool: " << problem << "\n";
    return 1;
  }
  out << "product " << *product << ": " << done << "\n";
  return 0;
}

int reorder_report(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  bool csv = false, by_vendor = false;
  std::optional<int64_t> below;
  // words[0] is "reorder", so options start at index 1.
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "--csv") {
      csv = true;
    } else if (words[i] == "--by" && i + 1 < words.size() && words[i + 1] == "vendor") {
      by_vendor = true;
      ++i;
    } else if (words[i] == "--below" && i + 1 < words.size() && whole_number(words[i + 1])) {
      below = whole_number(words[++i]);
    } else {
      err << "invtool: report reorder takes --by vendor, --below N and --csv, not " << words[i] << "\n";
      return 2;
    }
  }

  const storage::FileDef* read[] = {&storage::INVENTRY, &storage::VENDORS};
  if (std::string refusal = replay_journals(read, err); !refusal.empty()) {
    err << "invtool: " << refusal << "; nothing reported\n";
    return 1;
  }
  platform::Files& files = *platform::services().files;
  storage::ReorderLevels levels;
  std::string problem = storage::read_reorder_levels(files, levels);
  std::vector<Order> orders;
  if (problem.empty())
    problem = each_live_record(storage::INVENTRY, [&](const uint8_t* r) {
      const int64_t product = whole(storage::INV_PRODUCT_NO, r);
      // Records with product number 0 are never listed.
      if (product == 0) return;
      const std::optional<int32_t> level = levels.level_of(static_cast<int32_t>(product));
      // A product's own level wins over --below. Product 15, with no level and 1 on hand, gives
      // wanted 4 with --below 4 and orders 3. Product 11, with level 10 and 12 on hand, is left
      // out even with --below 20.
      const std::optional<int64_t> wanted = level ? std::optional<int64_t>(*level) : below;
      const int64_t quantity = whole(storage::INV_QUANTITY, r);
      // A quantity equal to the level orders nothing; a product with neither a level nor --below
      // is not listed.
      if (!wanted || quantity >= *wanted) return;
      // The phone stays empty until the vendors have been read.
      orders.push_back({product, trimmed(storage::INV_PROD_DESC1, r), trimmed(storage::INV_VENDOR, r),
                        folded(storage::INV_VENDOR, r), "", quantity, *wanted});
    });
  // Each vendor name's phone: that of the first record of the name in
  // VEN:NAME order, the lowest record number among equal names.
  std::map<std::string, std::string> phones;
  if (problem.empty())
    problem = each_live_record(storage::VENDORS, [&](const uint8_t* r) {
      // try_emplace keeps the first phone of each folded name, so the later "ACME" record does not
      // replace the phone of "Acme".
      phones.try_emplace(folded(storage::VEN_VENDOR_NAME, r), trimmed(storage::VEN_VENDOR_PHONE, r));
    });
  // A failure in the levels, inventory or vendor read stops the report before any output.
  if (!problem.empty()) {
    err << "invtool: " << problem << "\n";
    return 1;
  }
  for (Order& o : orders) {
    auto it = phones.find(o.vendor_key);
    // A vendor with no VENDORS record, such as "Nobody", keeps an empty phone.
    if (it != phones.end()) o.phone = it->second;
  }
  // Folded keys are compared untrimmed, so "Acme" and "acme" fall together. The group then takes
  // the first order's spelling in its heading.
  std::sort(orders.begin(), orders.end(), [by_vendor](const Order& a, const Order& b) {
    if (by_vendor && a.vendor_key != b.vendor_key) return a.vendor_key < b.vendor_key;
    return a.product < b.product;
  });

  std::string text;
  // CSV has one row per order, with CRLF line ends and text converted to UTF-8 and passed through
  // csv_field. --by vendor affects only the row order.
  if (csv) {
    text = "VENDOR,PHONE,PRODUCT_NO,DESCRIPTION,QUANTITY,LEVEL,ORDER\r\n";
    for (const Order& o : orders)
      text += csv_field(platform::cp437_to_utf8(o.vendor)) + "," +
              csv_field(platform::cp437_to_utf8(o.phone)) + "," + std::to_string(o.product) + "," +
              csv_field(platform::cp437_to_utf8(o.description)) + "," + std::to_string(o.quantity) + "," +
              std::to_string(o.level) + "," + std::to_string(o.units()) + "\r\n";
    out << text;
    return 0;
  }
  // Columns are 8, 30, 8, 8 and 8 wide. The phone cell of width 0 is only converted, and trimming
  // ends a line without vendor or phone at its last text.
  const auto product_line = [](const Order& o, bool with_vendor) {
    std::string line = cell(std::to_string(o.product), 8, true) + " " + cell(o.description, 30) + " " +
                       cell(std::to_string(o.quantity), 8, true) + " " +
                       cell(std::to_string(o.level), 8, true) + " " +
                       cell(std::to_string(o.units()), 8, true);
    if (with_vendor) line += " " + cell(o.vendor, 20) + " " + cell(o.phone, 0);
    return without_trailing_blanks(line) + "\n";
  };
  const std::string heading = cell("PRODUCT#", 8, true) + " " + cell("DESCRIPTION", 30) + " " +
                              cell("QUANTITY", 8, true) + " " + cell("LEVEL", 8, true) + " " +
                              cell("ORDER", 8, true);
  if (!by_vendor) {
    text = heading + " " + cell("VENDOR", 20) + " PHONE\n";
    for (const Order& o : orders) text += product_line(o, true);
    out << text;
    return 0;
  }
  // The inner loop advances `i`. Orders of one vendor are adjacent because of the sort above.
  for (size_t i = 0; i < orders.size();) {
    const Order& first = orders[i];
    // A blank vendor shows as "(blank)", and the phone part is left out when there is no phone.
    text += "VENDOR: " + cell(first.vendor.empty() ? "(blank)" : first.vendor, 20) +
            (first.phone.empty() ? std::string() : "  PHONE: " + platform::cp437_to_utf8(first.phone));
    // Trimming the whole text touches only its end, the heading just added, because earlier groups
    // end in newlines.
    text = without_trailing_blanks(text) + "\n" + heading + "\n";
    int64_t units = 0;
    for (; i < orders.size() && orders[i].vendor_key == first.vendor_key; ++i) {
      text += product_line(orders[i], false);
      units += orders[i].units();
    }
    // 58 = 8+1+30+1+8+1+8+1, so the total lands right-aligned under the ORDER column. Acme's 17 +
    // 6 gives 23.
    text += cell("UNITS TO ORDER", 58) + cell(std::to_string(units), 8, true) + "\n\n";
  }
  out << text;
  return 0;
}

}  // namespace tools
