/*
 * Builds the movements report by parsing the words after "movements", replaying any journal left
 * on INVENTRY, reading INVENTRY's whole history and folding each single-record entry into
 * per-product Sums keyed by product number. The std::map keeps products in ascending number order,
 * which is the order rows are written in. The whole output is built in one string and written
 * before any note about bulk entries or an unreadable history goes to err. When the history is
 * only partly readable, the report still sums the entries read before the problem.
 */
#include "tools/movement_report.h"

#include <charconv>
#include <map>
#include <optional>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/services.h"
#include "storage/day_number.h"
#include "storage/field_storage.h"
#include "storage/history.h"
#include "storage/reorder_levels.h"
#include "tools/dump.h"
#include "tools/journal_replay.h"

namespace tools {
namespace {

using storage::HistoryEntry;
using storage::HistoryOp;

// Totals for one product: in and out are both kept as non-negative amounts, the net is derived
// only at output as in - out, and changes counts the entries that moved the quantity.
struct Sums {
  std::string description;  // code page 437, the latest
  int64_t in = 0, out = 0, changes = 0;
};

// Reads field f out of a whole record image, as kept in a history entry's before or after bytes;
// used for both the product number and the quantity.
int64_t whole(const storage::FieldDef& f, const std::vector<uint8_t>& record) {
  return storage::unpack_decimal_scaled(record.data() + f.offset, f.digits, f.decimals);
}

// "2024-03-05" as a day number; 0 when it is no such date.
int32_t date_number(const std::string& text) {
  int y = 0, m = 0, d = 0;
  // Only the exact YYYY-MM-DD shape passes: "2024-3-5" fails the length check and yields 0, which
  // the caller treats as no date.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
  // Every position except the two hyphens must be a digit, so the from_chars calls below always
  // consume their full two or four digits and never see a sign.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return 0;
  std::from_chars(text.data(), text.data() + 4, y);
  std::from_chars(text.data() + 5, text.data() + 7, m);
  std::from_chars(text.data() + 8, text.data() + 10, d);
  // Whether the month and day exist is left to storage::day_number; the test expects --since
  // 2024-02-30 to be refused, which needs a 0 here.
  return storage::day_number(y, m, d);
}

// Pads by the code page 437 length, one byte per character, before converting to UTF-8, so widths
// count characters even where UTF-8 needs more bytes; text longer than width is not cut.
std::string cell(const std::string& cp437, size_t width, bool right = false) {
  const std::string pad(cp437.size() < width ? width - cp437.size() : 0, ' ');
  const std::string utf8 = platform::cp437_to_utf8(cp437);
  return right ? pad + utf8 : utf8 + pad;
}

std::string trimmed(const storage::FieldDef& f, const std::vector<uint8_t>& record) {
  std::string s = storage::unpack_string(record.data() + f.offset, f.length);
  // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

int movement_report(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  bool csv = false;
  int32_t since = 0;
  std::optional<int64_t> product;
  // words[0] is "movements" itself, so options start at index 1.
  for (size_t i = 1; i < words.size(); ++i) {
    int64_t n = 0;
    const std::string* next = i + 1 < words.size() ? &words[i + 1] : nullptr;
    if (words[i] == "--csv") {
      csv = true;
    } else if (words[i] == "--since" && next && (since = date_number(*next)) != 0) {
      ++i;
    } else if (words[i] == "--product" && next &&
               std::from_chars(next->data(), next->data() + next->size(), n).ptr ==
                   next->data() + next->size() &&
               storage::valid_product(n)) {
      // The number is taken only when from_chars consumed the whole word, so "x" or "12x" is
      // refused.
      product = n;
      ++i;
    } else {
      err << "invtool: report movements takes --since YYYY-MM-DD, --product N and --csv, not " << words[i]
          << "\n";
      return 2;
    }
  }
  const storage::FileDef* inventory[] = {&storage::INVENTRY};
  if (std::string refusal = replay_journals(inventory, err); !refusal.empty()) {
    err << "invtool: " << refusal << "; nothing reported\n";
    return 1;
  }
  std::vector<HistoryEntry> entries;
  // A read problem is kept and reported last; entries still holds what was read before it, and
  // those are summed.
  const std::string problem = storage::read_history(storage::INVENTRY, 0, entries);

  const size_t length = storage::INVENTRY.record_length;
  std::map<int64_t, Sums> sums;
  size_t bulk = 0;
  for (const HistoryEntry& e : entries) {
    if (since) {
      const platform::DateTime t = platform::services().clock->local_time(e.utc_seconds);
      // The entry's time is converted to a local date through the services clock and compared as
      // day numbers, so --since 2024-03-06 keeps everything from that local midnight on.
      if (storage::day_number(t.year, t.month, t.day) < since) continue;
    }
    // An entry covering more than one record carries no per-record images; it is counted for the
    // closing note and skipped.
    if (e.count != 1) {
      ++bulk;
      continue;
    }
    // An add has no before image and a delete no after image; an image of the wrong length is
    // treated as absent too.
    const bool has_before = e.op != HistoryOp::kAdd && e.before.size() == length;
    const bool has_after = e.op != HistoryOp::kDelete && e.after.size() == length;
    if (!has_before && !has_after) continue;
    const std::vector<uint8_t>& latest = has_after ? e.after : e.before;
    const int64_t number = whole(storage::INV_PRODUCT_NO, latest);
    // Records whose product number is 0 are ignored, as is every other product when --product is
    // given.
    if (number == 0 || (product && number != *product)) continue;
    // A missing side counts as 0: adding bolt with 10 gives 10 - 0 = +10, and deleting nut holding
    // 4 gives 0 - 4 = -4.
    const int64_t change = (has_after ? whole(storage::INV_QUANTITY, e.after) : 0) -
                           (has_before ? whole(storage::INV_QUANTITY, e.before) : 0);
    Sums& s = sums[number];
    // Set before the zero-change test, so an edit that touches only the description (nut to hex
    // nut) still makes it the latest.
    s.description = trimmed(storage::INV_PROD_DESC1, latest);
    // A product whose entries never moved the quantity keeps changes at 0 and is dropped at
    // output.
    if (change == 0) continue;
    (change > 0 ? s.in : s.out) += change > 0 ? change : -change;
    ++s.changes;
  }

  std::string text = csv ? "PRODUCT_NO,DESCRIPTION,IN,OUT,NET,CHANGES\r\n"
                         : cell("PRODUCT#", 8, true) + " " + cell("DESCRIPTION", 30) + " " +
                               cell("IN", 8, true) + " " + cell("OUT", 8, true) + " " + cell("NET", 8, true) +
                               " " + cell("CHANGES", 8, true) + "\n";
  for (const auto& [number, s] : sums) {
    if (s.changes == 0) continue;
    // Only a positive net gets a "+"; a negative one gets its "-" from to_string, and zero prints
    // as "0" (nut: in 4, out 4).
    const std::string net = (s.in - s.out > 0 ? "+" : "") + std::to_string(s.in - s.out);
    if (csv) {
      text += std::to_string(number) + "," + csv_field(platform::cp437_to_utf8(s.description)) + "," +
              std::to_string(s.in) + "," + std::to_string(s.out) + "," + net + "," +
              std::to_string(s.changes) + "\r\n";
    } else {
      std::string line = cell(std::to_string(number), 8, true) + " " + cell(s.description, 30) + " " +
                         cell(std::to_string(s.in), 8, true) + " " + cell(std::to_string(s.out), 8, true) +
                         " " + cell(net, 8, true) + " " + cell(std::to_string(s.changes), 8, true);
      text += line + "\n";
    }
  }
  out << text;
  out.flush();
  if (bulk)
    err << "invtool: " << bulk << (bulk == 1 ? " bulk import entry holds" : " bulk import entries hold")
        << " no quantities and " << (bulk == 1 ? "is" : "are") << " left out\n";
  // Returned after the output, so the partial report is still written when the history could not
  // be read whole.
  if (!problem.empty()) {
    err << "invtool: the history cannot be read whole: " << problem << "; the changes before it are summed\n";
    return 1;
  }
  return 0;
}

}  // namespace tools
