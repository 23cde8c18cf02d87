#include "tools/movements.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "storage/batch.h"
#include "storage/error_codes.h"
#include "storage/field_storage.h"
#include "storage/file_name.h"
#include "storage/globals.h"
#include "storage/history.h"
#include "storage/record_ops.h"
#include "storage/reorder_levels.h"
#include "tools/import_csv.h"
#include "tools/writable_file.h"

namespace tools {
namespace {

using storage::INV_QUANTITY;
using storage::INVENTRY;

constexpr int64_t kMostOnHand = storage::nines(INV_QUANTITY.digits);

// A change of the quantity on hand: `amount` more (+), fewer (-), or
// `amount` on hand (=).
struct Change {
  char how = '+';
  int64_t amount = 0;
};

struct Movement {
  int64_t product = 0;
  Change change;
  std::string reason;
  int line = 0;  // of the CSV; 0 on the command line
};

// A whole number of digits only, at most `most`; nullopt otherwise.
std::optional<int64_t> whole_number(std::string_view text, int64_t most) {
  int64_t n = 0;
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::from_chars(text.data(), text.data() + text.size(), n);
  if (n > most) return std::nullopt;
  return n;
}

std::optional<int64_t> product_number(std::string_view text) {
  std::optional<int64_t> n = whole_number(text, storage::kMaxProductNumber);
  if (!n || !storage::valid_product(*n)) return std::nullopt;
  return n;
}

// "+N", "-N", "=N" or "N" (as +N); a difference of 0 changes nothing and
// is refused, a count of 0 is not.
std::optional<Change> parse_change(std::string_view text) {
  Change c;
  if (!text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == '=')) {
    c.how = text[0];
    text.remove_prefix(1);
  }
  std::optional<int64_t> n = whole_number(text, kMostOnHand);
  if (!n || (*n == 0 && c.how != '=')) return std::nullopt;
  c.amount = *n;
  return c;
}

std::string change_text(const Change& c) { return c.how + std::to_string(c.amount); }

const std::string kChangeWords = "+N, -N, =N or N, N a whole number up to " + std::to_string(kMostOnHand);

// Books one movement on the open INVENTRY: the product's record is read by
// its number, its quantity changed and written back with PUT. Returns an
// empty string, or why nothing was written. `before` and `after` are the
// quantities on hand.
std::string book(const Movement& m, int64_t& before, int64_t& after) {
  storage::Record& buffer = storage::globals().record(storage::FileId::kInventory);
  storage::CLEAR(INVENTRY);
  buffer.set_decimal(storage::INV_PRODUCT_NO, static_cast<double>(m.product));
  if (storage::GET(INVENTRY, storage::INV_PROD_NO) != storage::kNoError)
    return "product " + std::to_string(m.product) + " is not on file";
  uint8_t* quantity = buffer.bytes().data() + INV_QUANTITY.offset;
  before = storage::unpack_decimal_scaled(quantity, INV_QUANTITY.digits, INV_QUANTITY.decimals);
  after = m.change.how == '='   ? m.change.amount
          : m.change.how == '+' ? before + m.change.amount
                                : before - m.change.amount;
  const std::string product = "product " + std::to_string(m.product);
  if (after < 0)
    return product + " has " + std::to_string(before) + " on hand; " + change_text(m.change) +
           " would leave " + std::to_string(after);
  if (after > kMostOnHand)
    return product + " has " + std::to_string(before) + " on hand; " + change_text(m.change) +
           " would pass the most a quantity holds, " + std::to_string(kMostOnHand);
  storage::pack_decimal_scaled(quantity, INV_QUANTITY.digits, INV_QUANTITY.decimals, after);
  storage::set_history_reason(m.reason);
  const int code = storage::PUT(INVENTRY);
  storage::set_history_reason("");
  if (code != storage::kNoError)
    return product + " cannot be changed: " + std::string(storage::ERROR_TEXT()) + " (" +
           std::to_string(code) + ")";
  return {};
}

// Opens INVENTRY for the movements; empty, or why it cannot be changed.
std::string open_inventory() {
  bool missing = false;
  std::string problem = open_for_change(INVENTRY, missing);
  if (problem.empty() && missing) problem = storage::data_file_name(INVENTRY) + " does not exist";
  return problem;
}

// The words after the first `fixed` ones: --reason TEXT, and --check when
// `check` is given. False, with `bad` the word, for any other.
bool options(const std::vector<std::string>& words, size_t fixed, std::string& reason, bool* check,
             std::string& bad) {
  for (size_t i = fixed; i < words.size(); ++i) {
    if (words[i] == "--reason" && i + 1 < words.size()) {
      reason = words[++i];
    } else if (check && words[i] == "--check") {
      *check = true;
    } else {
      bad = words[i];
      return false;
    }
  }
  return true;
}

}  // namespace

int stock_movement(std::string_view command, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err) {
  Movement m;
  std::string bad;
  const std::optional<int64_t> product = words.empty() ? std::nullopt : product_number(words[0]);
  std::optional<Change> change = words.size() < 2 ? std::nullopt : parse_change(words[1]);
  const bool signed_change = words.size() >= 2 && !words[1].empty() &&
                             (words[1][0] == '+' || words[1][0] == '-' || words[1][0] == '=');
  if (command != "adjust" && signed_change) change.reset();
  if (!product || !change || (command == "adjust" && !signed_change) ||
      !options(words, 2, m.reason, nullptr, bad)) {
    const std::string what =
        command == "adjust" ? "+N, -N or =N" : "a quantity from 1 to " + std::to_string(kMostOnHand);
    err << "invtool: " << command << " wants a product number from 1 to " << storage::kMaxProductNumber
        << ", " << what << " and optionally --reason TEXT" << (bad.empty() ? std::string() : ", not " + bad)
        << "\n";
    return 2;
  }
  m.product = *product;
  m.change = *change;
  if (command == "sell") m.change.how = '-';
  return with_record_engine(err, [&] {
    std::string problem = open_inventory();
    int64_t before = 0, after = 0;
    if (problem.empty()) problem = book(m, before, after);
    if (!problem.empty()) {
      err << "invtool: " << problem << "; nothing changed\n";
      return 1;
    }
    out << "product " << m.product << ": quantity on hand " << before << " -> " << after << "\n";
    return 0;
  });
}

int import_movements(const std::vector<std::string>& words, std::string_view csv, std::ostream& out,
                     std::ostream& err) {
  std::string reason, bad;
  bool check = false;
  if (!options(words, 2, reason, &check, bad)) {
    err << "invtool: import --movements takes --reason TEXT and --check, not " << bad << "\n";
    return 2;
  }
  std::vector<Movement> movements;
  std::vector<std::pair<int, std::string>> problems;  // line, reason
  CsvReader reader(csv);
  std::vector<std::string> cells;
  std::string error;
  bool first = true;
  for (int line = 0; reader.next(cells, line, error);) {
    if (!error.empty()) {
      problems.emplace_back(line, error);
      break;  // the rest of the text is inside the open quote
    }
    if (cells.size() == 1 && cells[0].empty()) continue;  // an empty line
    const bool header = first && (cells[0].empty() || cells[0][0] < '0' || cells[0][0] > '9');
    first = false;
    if (header) continue;
    if (cells.size() < 2 || cells.size() > 3) {
      problems.emplace_back(line, std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells") +
                                      "; a row is PRODUCT,CHANGE[,REASON]");
      continue;
    }
    const std::optional<int64_t> product = product_number(cells[0]);
    const std::optional<Change> change = parse_change(cells[1]);
    if (!product) problems.emplace_back(line, "'" + cells[0] + "' is not a product number");
    if (!change) problems.emplace_back(line, "'" + cells[1] + "' is not a change (" + kChangeWords + ")");
    if (product && change)
      movements.push_back(
          {*product, *change, cells.size() == 3 && !cells[2].empty() ? cells[2] : reason, line});
  }
  if (movements.empty() && problems.empty()) problems.emplace_back(1, "no movements");
  return with_record_engine(err, [&] {
    if (std::string failure = open_inventory(); !failure.empty()) {
      err << "invtool: " << failure << "; nothing written\n";
      return 1;
    }
    // Every row is booked in one batch, each seeing the quantity the rows
    // above it left; the batch is committed only when all of them passed,
    // and is otherwise dropped when the file closes.
    storage::begin_batch();
    std::set<int64_t> products;
    for (const Movement& m : movements) {
      int64_t before = 0, after = 0;
      if (std::string why = book(m, before, after); !why.empty())
        problems.emplace_back(m.line, why);
      else
        products.insert(m.product);
    }
    if (!problems.empty()) {
      std::stable_sort(problems.begin(), problems.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [line, why] : problems) out << "line " << line << ": " << why << "\n";
      out.flush();
      err << "invtool: " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
          << "; nothing written\n";
      return 1;
    }
    const std::string account =
        std::to_string(movements.size()) + (movements.size() == 1 ? " movement on " : " movements on ") +
        std::to_string(products.size()) + (products.size() == 1 ? " product" : " products");
    if (check) {
      out << account << "; checked, nothing written\n";
      return 0;
    }
    if (!storage::commit_batch()) {
      err << "invtool: the movements are too many for one atomic batch; nothing written: book them in "
             "parts\n";
      return 1;
    }
    out << account << " booked\n";
    return 0;
  });
}

}  // namespace tools
