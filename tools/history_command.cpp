/*
 * Runs the history command. It reads its words into a Query, finishes any journal a crash left for
 * the chosen file, and then either prunes entries before a date or lists entries as text lines or
 * CSV rows. Entries come from read_history for a file or record. For --product they come from
 * product_entries, which follows the inventory record that holds the product back through its
 * changes. Dates are read and shown in local time, while entries keep UTC seconds.
 */
#include "tools/history_command.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "storage/field_storage.h"
#include "storage/globals.h"
#include "storage/history.h"
#include "storage/history_prune.h"
#include "storage/record_ops.h"
#include "tools/journal_replay.h"
#include "tools/script.h"

namespace tools {

bool parse_history_date(const std::string& text, bool end_of_day, int64_t& seconds) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
  // %n stores the characters read so far and is not counted in got. So got is 3 for a date, 5 with
  // hours and minutes and 6 with seconds, and consumed marks the end of the last part read.
  const int got = std::sscanf(text.c_str(), "%4d-%2d-%2d%n %2d:%2d%n:%2d%n", &year, &month, &day, &consumed,
                              &hour, &minute, &consumed, &second, &consumed);
  // got 4 means an hour without minutes. Comparing consumed with the length refuses anything after
  // the accepted form.
  if (got < 3 || got == 4 || static_cast<size_t>(consumed) != text.size() || month < 1 || month > 12 ||
      day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
    return false;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // With --until a bare date stands for the last second of that day, so the whole day is included.
  if (got == 3 && end_of_day) {
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 59;
  }
  // -1 lets mktime decide whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return false;
  seconds = static_cast<int64_t>(t);
  return true;
}

namespace {

std::string local_time(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  const std::tm* tm = std::localtime(&t);
  if (!tm) return std::to_string(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", tm);
  return text;
}

const char* op_name(storage::HistoryOp op) {
  switch (op) {
    case storage::HistoryOp::kAdd:
      return "ADD";
    case storage::HistoryOp::kPut:
      return "PUT";
    case storage::HistoryOp::kDelete:
      return "DELETE";
  }
  return "?";
}

std::string csv_cell(const std::string& text) {
  // A cell is quoted only when it holds a comma, quote, CR or LF, and a quote inside becomes two,
  // so a"b prints as "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

struct Query {
  const storage::FileDef* file = &storage::INVENTRY;
  std::optional<int64_t> product;
  uint32_t record = 0;
  std::optional<int64_t> since, until, prune_before;
  std::string user;
  bool csv = false;
};

// The record that holds product N now, or 0.
uint32_t live_record_of(int64_t product) {
  // Any OPEN failure other than error code 67 means there is no live record.
  if (storage::OPEN(storage::INVENTRY) != 0 && storage::ERROR_CODE() != 67) return 0;
  storage::Record& rec = storage::globals().record(storage::FileId::kInventory);
  rec.clear();
  // The product number is packed into the key field of the global inventory record so that GET by
  // INV_PROD_NO finds it. POINTER then gives the record found.
  storage::pack_decimal_scaled(rec.field_bytes(storage::INV_PRODUCT_NO).data(),
                               storage::INV_PRODUCT_NO.digits, storage::INV_PRODUCT_NO.decimals, product);
  const uint32_t n =
      storage::GET(storage::INVENTRY, storage::INV_PROD_NO) == 0 ? storage::POINTER(storage::INVENTRY) : 0;
  storage::CLOSE(storage::INVENTRY);
  return n;
}

// The product number the record bytes hold, when there are bytes.
std::optional<int64_t> product_of(const std::vector<uint8_t>& bytes) {
  const storage::FieldDef& f = storage::INV_PRODUCT_NO;
  // Bytes of any other length, an empty vector included, give no product.
  if (bytes.size() != storage::INVENTRY.record_length) return std::nullopt;
  return storage::unpack_decimal_scaled(bytes.data() + f.offset, f.digits, f.decimals);
}

// The entries of the record that holds or held product N: along the record's
// entries from the newest back, those while the record held N (a record
// whose product was deleted may later hold another). Without a live record,
// every entry that names N.
std::string product_entries(int64_t product, std::vector<storage::HistoryEntry>& out) {
  const uint32_t record = live_record_of(product);
  std::vector<storage::HistoryEntry> entries;
  std::string problem = storage::read_history(storage::INVENTRY, record, entries);
  std::optional<int64_t> held;
  if (record != 0) held = product;
  std::vector<storage::HistoryEntry> kept;
  // Walking from the newest entry, held is the product the record held after each entry, and an
  // entry without bytes counts as holding it. Example: record 5 holds 20 now, with entries ADD 10,
  // DELETE 10, ADD 20. The walk keeps ADD 20 and drops both entries that name 10.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const std::optional<int64_t> after =
        it->after.empty() && it->before.empty() ? held : product_of(it->after);
    const std::optional<int64_t> before = product_of(it->before);
    if (after == product || before == product) kept.push_back(std::move(*it));
    // Without a live record, held stays empty, so only entries whose bytes name the product are
    // kept.
    if (record != 0) held = before;
  }
  out.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
  return problem;
}

void write_entry(const storage::FileDef& file, const storage::HistoryEntry& e, bool csv, std::ostream& out) {
  const std::vector<storage::FieldChange> changes = storage::changed_fields(file, e);
  const std::string when = local_time(e.utc_seconds);
  if (csv) {
    auto row = [&](const std::string& field, const std::string& before, const std::string& after) {
      out << e.sequence << ',' << when << ',' << csv_cell(e.user) << ',' << csv_cell(e.command) << ','
          << op_name(e.op) << ',' << e.record << ',' << csv_cell(field) << ',' << csv_cell(before) << ','
          << csv_cell(after) << ',' << csv_cell(e.reason) << "\r\n";
    };
    // An entry with no changed fields still gets one row, with empty field, before and after.
    if (changes.empty()) row("", "", "");
    for (const storage::FieldChange& c : changes) row(c.field, c.before, c.after);
    return;
  }
  out << e.sequence << "  " << when << "  " << e.user << "  " << e.command << "  " << op_name(e.op) << ' '
      << e.record;
  // An entry covering several records shows their range: count 3 at record 10 prints 10-12.
  if (e.count > 1) out << '-' << e.record + e.count - 1 << " (" << e.count << " records imported at once)";
  std::string sep = "  ";
  for (const storage::FieldChange& c : changes) {
    out << sep << c.field << ' ';
    // PUT shows both values, with "" for an empty one. ADD shows only the new value and DELETE
    // only the old.
    if (e.op == storage::HistoryOp::kPut)
      out << (c.before.empty() ? "\"\"" : c.before) << " -> " << (c.after.empty() ? "\"\"" : c.after);
    else
      out << (e.op == storage::HistoryOp::kAdd ? c.after : c.before);
    sep = ", ";
  }
  if (!e.reason.empty()) out << "  (" << e.reason << ')';
  out << '\n';
}

}  // namespace

int run_history(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  Query q;
  auto fail = [&](const std::string& why) {
    err << "invtool: history: " << why << "\n";
    return 2;
  };
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool has_value = i + 1 < words.size();
    int64_t value = 0;
    if (w == "--csv") {
      q.csv = true;
    } else if (w == "--product" || w == "--record") {
      // At most nine digits, so stoll cannot overflow and --record fits uint32_t without a range
      // check.
      if (!has_value || words[i + 1].empty() || words[i + 1].size() > 9 ||
          words[i + 1].find_first_not_of("0123456789") != std::string::npos)
        return fail(w + " wants a number");
      value = std::stoll(words[++i]);
      if (w == "--product")
        q.product = value;
      else
        q.record = static_cast<uint32_t>(value);
    } else if (w == "--since" || w == "--until" || w == "--prune-before") {
      if (!has_value || !parse_history_date(words[i + 1], w == "--until", value))
        return fail(w + " wants a date YYYY-MM-DD or YYYY-MM-DD HH:MM[:SS]");
      ++i;
      (w == "--since" ? q.since : w == "--until" ? q.until : q.prune_before) = value;
    } else if (w == "--user") {
      if (!has_value) return fail("--user wants a name");
      q.user = words[++i];
    } else if (i == 0 && !w.starts_with("--")) {
      q.file = find_file(w);
      if (!q.file) return fail("no file " + w + " (INVENTRY, LOCATION, VENDORS, CATEGORY)");
    } else {
      return fail("unknown word " + w);
    }
  }
  if (q.product && q.file != &storage::INVENTRY) return fail("--product is for INVENTRY");
  if (q.product && q.record != 0) return fail("--product or --record, not both");
  const storage::FileDef* const one[] = {q.file};
  // Journals are finished before reading or pruning, so both see every change that had returned.
  if (std::string refusal = replay_journals(one, err); !refusal.empty()) {
    err << "invtool: " << refusal << "\n";
    return 1;
  }
  if (q.prune_before) {
    uint64_t removed = 0;
    if (std::string problem = storage::prune_history(*q.file, *q.prune_before, removed); !problem.empty()) {
      err << "invtool: history: " << problem << "\n";
      return 1;
    }
    out << removed << (removed == 1 ? " entry" : " entries") << " removed\n";
    return 0;
  }

  std::vector<storage::HistoryEntry> entries;
  const std::string problem =
      q.product ? product_entries(*q.product, entries) : storage::read_history(*q.file, q.record, entries);
  if (q.csv) out << "entry,time,user,command,operation,record,field,before,after,reason\r\n";
  // since, until and user filter only when given. Both time bounds are inclusive.
  for (const storage::HistoryEntry& e : entries) {
    if ((q.since && e.utc_seconds < *q.since) || (q.until && e.utc_seconds > *q.until) ||
        (!q.user.empty() && e.user != q.user))
      continue;
    write_entry(*q.file, e, q.csv, out);
  }
  // Entries read before a problem are still written, and the problem then makes the exit status 1.
  if (!problem.empty()) {
    err << "invtool: history: " << problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tools
