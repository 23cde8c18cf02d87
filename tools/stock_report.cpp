/*
 * Produces the value and low-stock reports of `invtool report`. stock_report parses the words into
 * Options, replays the journals of INVENTRY (and of VENDORS for low stock), and runs one report.
 * Both reports read products through for_each_product, which keeps only records whose INV:PROD_NO
 * key image is not skipped. The value report sums quantity and extended price per group, keyed by
 * a key or lookup image. The low-stock report compares each quantity with the product's reorder
 * level or --below, joins vendor phones by VEN:NAME image, and sorts by category image,
 * description image and record number.
 */
#include "tools/stock_report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/services.h"
#include "storage/catalogue.h"
#include "storage/extended_price.h"
#include "storage/field_storage.h"
#include "storage/key_image.h"
#include "storage/product_lookups.h"
#include "storage/reorder_levels.h"
#include "tools/data_reader.h"
#include "tools/dump.h"
#include "tools/journal_replay.h"
#include "tools/local_conventions.h"

namespace tools {
namespace {

using storage::FieldDef;

// A grouping of the value report: the product field, and how its values
// compare (as the key that orders or looks up that field).
struct Grouping {
  std::string_view word;     // after --by
  std::string_view heading;  // of the first column
  const FieldDef* field;
  const storage::KeyDef* key;            // the inventory key on the field, or
  const storage::ProductLookup* lookup;  // the lookup of the field in another file
};

// A field with no lookup falls back to the first entry.
const storage::ProductLookup& lookup_of(const FieldDef& field) {
  for (const storage::ProductLookup& l : storage::PRODUCT_LOOKUPS)
    if (l.field == &field) return l;
  return storage::PRODUCT_LOOKUPS[0];
}

// Vendor has no inventory key, so its values are grouped through the VENDORS lookup image.
const Grouping kGroupings[] = {
    {"category", "CATEGORY", &storage::INV_CATEGORY, &storage::INV_PROD_CAT, nullptr},
    {"location", "LOCATION", &storage::INV_LOCATION, &storage::INV_PROD_LOCATE, nullptr},
    {"vendor", "VENDOR", &storage::INV_VENDOR, nullptr, &lookup_of(storage::INV_VENDOR)},
};

struct Options {
  bool csv = false;
  const Grouping* by = nullptr;  // value report
  bool low_stock = false;
  bool below_given = false;  // low stock of the products without a reorder level
  int64_t below = 0;
};

std::string trimmed(const FieldDef& f, const uint8_t* record) {
  std::string s = storage::unpack_string(record + f.offset, f.length);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A key image as a string, for grouping and sorting.
std::string image_of(const storage::KeyDef& key, const uint8_t* record) {
  // The string starts zero-filled at the key's length, so byte comparison of images orders them as
  // the key does.
  std::string image(key.length, '\0');
  storage::build_key_image(key, record, reinterpret_cast<uint8_t*>(image.data()));
  return image;
}

// A product's vendor as VEN:NAME compares vendor names.
std::string vendor_image(const uint8_t* product) {
  const storage::ProductLookup& l = lookup_of(storage::INV_VENDOR);
  std::string image(l.key->length, '\0');
  storage::lookup_image(l, product, reinterpret_cast<uint8_t*>(image.data()));
  return image;
}

std::string group_of(const Grouping& g, const uint8_t* product) {
  return g.key ? image_of(*g.key, product) : vendor_image(product);
}

int64_t scaled(const FieldDef& f, const uint8_t* record) {
  return storage::unpack_decimal_scaled(record + f.offset, f.digits, f.decimals);
}

std::string cents_text(int64_t cents) {
  char text[32];
  // The magnitude is taken unsigned, so the most negative value does not overflow. 12345 gives
  // "123.45" and -5 gives "-0.05" before local_number.
  uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::snprintf(text, sizeof text, "%s%llu.%02llu", cents < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return local_number(text);
}

// Code page 437 text as UTF-8, padded (left-aligned) or right-aligned to
// `width` characters.
std::string cell(const std::string& cp437, size_t width, bool right = false) {
  // Padding is counted in code page 437 bytes, before conversion to UTF-8.
  std::string pad(cp437.size() < width ? width - cp437.size() : 0, ' ');
  std::string utf8 = platform::cp437_to_utf8(cp437);
  return right ? pad + utf8 : utf8 + pad;
}

// Reads every live product the report by product number lists (those with
// an entry in INV:PROD_NO); returns an empty string or why the file cannot
// be read.
std::string for_each_product(const std::function<void(const uint8_t*, uint32_t)>& each) {
  const storage::KeyDef& key = storage::INV_PROD_NO;
  std::vector<uint8_t> image(key.length);
  // One image buffer is reused for every record.
  return for_each_record(storage::INVENTRY, [&](uint32_t number, const uint8_t* record) {
    storage::build_key_image(key, record, image.data());
    if (!storage::key_image_is_skipped(key, image)) each(record, number);
  });
}

struct Group {
  std::string name;  // code page 437, the first product's spelling
  int64_t products = 0;
  int64_t quantity = 0;
  int64_t cents = 0;
};

int value_report(const Options& o, std::ostream& out, std::ostream& err) {
  // Groups are keyed by image, so spellings that compare equal as keys share a group. `total`
  // collects every product.
  std::unordered_map<std::string, Group> groups;
  Group total;
  const FieldDef& by = *o.by->field;
  std::string problem = for_each_product([&](const uint8_t* record, uint32_t) {
    const int64_t quantity = scaled(storage::INV_QUANTITY, record);
    const int64_t cents = storage::extended_price_cents(record);
    auto [it, fresh] = groups.try_emplace(group_of(*o.by, record));
    Group& g = it->second;
    // The group's name is the trimmed spelling of the first product seen in it.
    if (fresh) g.name = trimmed(by, record);
    for (Group* each : {&g, &total}) {
      ++each->products;
      each->quantity += quantity;
      each->cents += cents;
    }
  });
  if (!problem.empty()) {
    err << "invtool: " << problem << "\n";
    return 1;
  }
  std::vector<std::pair<std::string, Group>> sorted(groups.begin(), groups.end());
  // Groups are ordered by raw image bytes, which is the order the key gives.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  const std::string heading(o.by->heading);
  std::string text;
  if (o.csv) {
    text = heading + ",PRODUCTS,QUANTITY,VALUE\r\n";
    auto row = [&](const std::string& name, const Group& g) {
      text += csv_field(platform::cp437_to_utf8(name)) + "," + std::to_string(g.products) + "," +
              std::to_string(g.quantity) + "," + csv_field(cents_text(g.cents)) + "\r\n";
    };
    for (const auto& [key, g] : sorted) row(g.name, g);
    row("TOTAL", total);
  } else {
    // The name column is the field's length, but never narrower than its 8-character heading.
    const size_t width = std::max<size_t>(by.length, 8);
    auto row = [&](const std::string& name, const std::string& products, const std::string& quantity,
                   const std::string& value) {
      text += cell(name, width) + " " + cell(products, 9, true) + " " + cell(quantity, 15, true) + " " +
              cell(value, 20, true) + "\n";
    };
    row(heading, "PRODUCTS", "QUANTITY", "VALUE");
    for (const auto& [key, g] : sorted)
      row(g.name.empty() ? "(blank)" : g.name, std::to_string(g.products), std::to_string(g.quantity),
          cents_text(g.cents));
    row("TOTAL", std::to_string(total.products), std::to_string(total.quantity), cents_text(total.cents));
  }
  out << text;
  return 0;
}

// The phone number of each vendor name (as VEN:NAME holds it), from the
// first record of that name in VEN:NAME order: the lowest record number
// among equal names.
std::unordered_map<std::string, std::string> vendor_phones(std::string& problem) {
  std::unordered_map<std::string, std::string> phones;
  // try_emplace keeps the first phone seen for each image.
  problem = for_each_record(storage::VENDORS, [&](uint32_t, const uint8_t* vendor) {
    phones.try_emplace(image_of(storage::VEN_NAME, vendor), trimmed(storage::VEN_VENDOR_PHONE, vendor));
  });
  return phones;
}

int low_stock_report(const Options& o, std::ostream& out, std::ostream& err) {
  struct Low {
    std::string category, description;  // as INV:PROD_CAT and INV:PROD_DESC order them
    uint32_t record;
    std::vector<uint8_t> bytes;
  };
  std::vector<Low> lows;
  storage::ReorderLevels levels;
  std::string problem = storage::read_reorder_levels(*platform::services().files, levels);
  // With no levels on file and no --below, nothing could be low, so this exits with 2 before
  // inventory is read.
  if (problem.empty() && levels.entries().empty() && !o.below_given) {
    err << "invtool: report low-stock wants --below N: no product has a reorder level\n";
    return 2;
  }
  if (problem.empty())
    problem = for_each_product([&](const uint8_t* record, uint32_t number) {
      // A product's own reorder level wins over --below.
      const auto level = levels.level_of(static_cast<int32_t>(scaled(storage::INV_PRODUCT_NO, record)));
      // A product's own level wins over --below. A product with no level is checked only when
      // --below was given.
      if (!level && !o.below_given) return;
      if (scaled(storage::INV_QUANTITY, record) >= (level ? *level : o.below)) return;
      // The record's bytes are copied so that its fields can still be read when lines are printed
      // after sorting.
      lows.push_back({image_of(storage::INV_PROD_CAT, record), image_of(storage::INV_PROD_DESC, record),
                      number, std::vector<uint8_t>(record, record + storage::INVENTRY.record_length)});
    });
  std::unordered_map<std::string, std::string> phones;
  // Vendors are read only when the levels and inventory were read without a problem.
  if (problem.empty()) phones = vendor_phones(problem);
  if (!problem.empty()) {
    err << "invtool: " << problem << "\n";
    return 1;
  }
  // Ties in category and description fall back to record number, so the order is fully determined.
  std::sort(lows.begin(), lows.end(), [](const Low& a, const Low& b) {
    if (a.category != b.category) return a.category < b.category;
    if (a.description != b.description) return a.description < b.description;
    return a.record < b.record;
  });

  std::string text;
  // Decimal fields become text through unpack_decimal_text and are passed through local_number.
  auto number = [](const FieldDef& f, const uint8_t* r) {
    return local_number(storage::unpack_decimal_text(r + f.offset, f.digits, f.decimals));
  };
  if (o.csv) {
    text = "CATEGORY,DESCRIPTION,PRODUCT_NO,QUANTITY,VENDOR,PHONE\r\n";
  } else {
    text = cell("CATEGORY", 12) + " " + cell("DESCRIPTION", 30) + " " + cell("PRODUCT#", 8, true) + " " +
           cell("QUANTITY", 8, true) + " " + cell("VENDOR", 20) + " PHONE\n";
  }
  for (const Low& l : lows) {
    const uint8_t* r = l.bytes.data();
    // A vendor without a VENDORS record gets an empty phone.
    auto phone = phones.find(vendor_image(r));
    std::string phone_text = phone == phones.end() ? std::string() : phone->second;
    std::string fields[] = {trimmed(storage::INV_CATEGORY, r),  trimmed(storage::INV_PROD_DESC1, r),
                            number(storage::INV_PRODUCT_NO, r), number(storage::INV_QUANTITY, r),
                            trimmed(storage::INV_VENDOR, r),    phone_text};
    if (o.csv) {
      for (int i = 0; i < 6; ++i) {
        if (i) text += ',';
        text += csv_field(platform::cp437_to_utf8(fields[i]));
      }
      text += "\r\n";
    } else {
      std::string line = cell(fields[0], 12) + " " + cell(fields[1], 30) + " " + cell(fields[2], 8, true) +
                         " " + cell(fields[3], 8, true) + " " + cell(fields[4], 20) + " " +
                         cell(fields[5], 0);
      // Trailing blanks from the padded cells are removed, so a line with no vendor or phone ends
      // at its last text.
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
  }
  out << text;
  return 0;
}

// words[0] names the report. --by is accepted only after value and --below only after low-stock;
// anything else is refused as a word the report does not take.
bool parse(const std::vector<std::string>& words, Options& o, std::string& error) {
  if (words.empty()) {
    error = "report wants value --by category|location|vendor, or low-stock [--below N]";
    return false;
  }
  bool by_given = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--csv") {
      o.csv = true;
    } else if (w == "--by" && i + 1 < words.size() && words[0] == "value") {
      const std::string& by = words[++i];
      for (const Grouping& g : kGroupings)
        if (g.word == by) o.by = &g;
      if (!o.by) {
        error = "--by takes category, location or vendor, not " + by;
        return false;
      }
      by_given = true;
    } else if (w == "--below" && i + 1 < words.size() && words[0] == "low-stock") {
      const std::string& n = words[++i];
      // Negative numbers are accepted; '+' and trailing text are refused.
      auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), o.below);
      if (ec != std::errc() || end != n.data() + n.size()) {
        error = "--below takes a whole number, not " + n;
        return false;
      }
      o.below_given = true;
    } else {
      error = "report " + words[0] + " does not take " + w;
      return false;
    }
  }
  o.low_stock = words[0] == "low-stock";
  // value without --by and unknown report names fall through to the usage error.
  if (words[0] == "value" && by_given) return true;
  if (o.low_stock) return true;
  error = "report wants value --by category|location|vendor, or low-stock [--below N]";
  return false;
}

}  // namespace

int stock_report(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  Options o;
  std::string error;
  if (!parse(words, o, error)) {
    err << "invtool: " << error << "\n";
    return 2;
  }
  // What a crash left in a journal goes into the files first.
  const storage::FileDef* read[] = {&storage::INVENTRY, &storage::VENDORS};
  std::ostringstream notes;
  // The value report replays only INVENTRY; low stock also replays VENDORS.
  std::string refusal = replay_journals(std::span(read, o.low_stock ? 2 : 1), notes);
  // Replay notes go to `err` even when the replay succeeds.
  err << notes.str();
  if (!refusal.empty()) {
    err << "invtool: " << refusal << "\n";
    return 1;
  }
  return o.low_stock ? low_stock_report(o, out, err) : value_report(o, out, err);
}

}  // namespace tools
