/*
 * Takes back one recorded change from a file's history. The command words become a Request naming
 * either one entry or the newest one, optionally restricted to a user. undo opens the file for
 * change, reads its history and picks the entry. It refuses entries that do not carry whole record
 * bytes, and it refuses records changed since the entry. It then prints the field changes, asks
 * for consent, and writes the reverse operation through the record engine, tagging the write with
 * a history reason.
 */
#include "tools/undo.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/cp437.h"
#include "storage/error_codes.h"
#include "storage/file_name.h"
#include "storage/globals.h"
#include "storage/history.h"
#include "storage/key_image.h"
#include "storage/record_ops.h"
#include "tools/script.h"
#include "tools/writable_file.h"

namespace tools {
namespace {

using storage::HistoryEntry;
using storage::HistoryOp;

// file stays INVENTRY unless a file name is given. user is only accepted together with --last.
struct Request {
  const storage::FileDef* file = &storage::INVENTRY;
  uint64_t sequence = 0;  // 0: the newest (--last)
  std::optional<std::string> user;
  bool yes = false;
};

// Accepts only a whole decimal number from 1 up: "17" gives 17, while "17x", "", "0" and values
// beyond uint64_t give nullopt.
std::optional<uint64_t> sequence_number(std::string_view text) {
  uint64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

// Reads the words; false on words it does not take.
bool read_words(const std::vector<std::string>& words, Request& r) {
  // An entry and --last exclude each other, and each may appear once. --yes may appear anywhere.
  bool last = false, entry = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--yes") {
      r.yes = true;
    } else if (w == "--last" && !entry && !last) {
      last = true;
      // The word after --last is taken as the file only if find_file knows it; otherwise it is
      // read as the next word, which is then refused.
      if (i + 1 < words.size() && find_file(words[i + 1])) r.file = find_file(words[++i]);
    } else if (w == "--user" && i + 1 < words.size() && !r.user) {
      r.user = words[++i];
    } else if (!last && !entry && !w.starts_with("--")) {
      entry = true;
      const size_t colon = w.find(':');
      if (colon != std::string::npos) {
        r.file = find_file(std::string_view(w).substr(0, colon));
        if (!r.file) return false;
      }
      const std::optional<uint64_t> n = sequence_number(
          colon == std::string::npos ? std::string_view(w) : std::string_view(w).substr(colon + 1));
      if (!n) return false;
      r.sequence = *n;
    } else {
      return false;
    }
  }
  // Either --last or an entry is required; "17 --user clerk" is refused because --user only
  // narrows --last.
  return (last || entry) && !(entry && r.user);
}

std::string entry_name(const storage::FileDef& file, uint64_t sequence) {
  return std::string(file.name) + ":" + std::to_string(sequence);
}

const char* operation_name(HistoryOp op) {
  switch (op) {
    case HistoryOp::kAdd:
      return "ADD";
    case HistoryOp::kPut:
      return "PUT";
    case HistoryOp::kDelete:
      return "DELETE";
  }
  // Reached only for a value outside the three cases.
  return "?";
}

// "INVENTRY:17, PUT of record 5 by clerk (invtool sell 12 3)".
std::string describe(const storage::FileDef& file, const HistoryEntry& e) {
  std::string text = entry_name(file, e.sequence) + ", " + operation_name(e.op) + " of record " +
                     std::to_string(e.record) + " by " + (e.user.empty() ? "(unknown)" : e.user);
  if (!e.command.empty()) text += " (" + e.command + ")";
  return text;
}

// The field by field account of what taking back `e` does, one line each.
std::string what_changes(const storage::FileDef& file, const HistoryEntry& e) {
  std::string text;
  // Lists each field as after -> before, since taking back turns the stored after bytes into the
  // before bytes; the CP437 bytes are shown as UTF-8.
  for (const storage::FieldChange& c : storage::changed_fields(file, e))
    text += "  " + c.field + " " + platform::cp437_to_utf8(c.after) + " -> " +
            platform::cp437_to_utf8(c.before) + "\n";
  return text;
}

// The record's current bytes, or nullopt when its slot is free (or past
// the file's end).
std::optional<std::vector<uint8_t>> current_record(const storage::FileDef& file, uint32_t record) {
  // A failed GET by record number means the slot is free or out of range. On success the record
  // also stays in the buffer.
  if (storage::GET(file, static_cast<int32_t>(record)) != storage::kNoError) return std::nullopt;
  const auto bytes = storage::globals().record(file.id).bytes();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Whether the record still holds what `e` left.
bool still_as_left(const storage::FileDef& file, const HistoryEntry& e) {
  const std::optional<std::vector<uint8_t>> now = current_record(file, e.record);
  // A deleted record counts as untouched only while its slot is free; any other record must match
  // the after bytes exactly.
  return e.op == HistoryOp::kDelete ? !now : now && *now == e.after;
}

// Why a record no longer holds what `e` left: the first later entry of it.
std::string changed_since(const storage::FileDef& file, const HistoryEntry& e,
                          const std::vector<HistoryEntry>& entries) {
  const std::string what = "record " + std::to_string(e.record) + " of " + storage::data_file_name(file);
  const auto later = std::find_if(entries.begin(), entries.end(), [&](const HistoryEntry& x) {
    // x covers e.record when x.record ≤ e.record < x.record + x.count; the subtraction follows the
    // ≥ test, so it cannot wrap. With record 3 and count 4, records 3 to 6 are covered.
    return x.sequence > e.sequence && e.record >= x.record && e.record - x.record < x.count;
  });
  if (later == entries.end())
    return what + " no longer holds what " + entry_name(file, e.sequence) +
           " left; it was changed with the history off";
  return what + " was changed since by " + describe(file, *later);
}

// The record that holds the unique key of the record buffer, named.
std::string key_holder(const storage::FileDef& file) {
  for (const storage::KeyDef* key : file.keys) {
    if (key->flags & storage::kKeyDuplicates) continue;
    storage::Record& buffer = storage::globals().record(file.id);
    // The rejected record, copied out because a successful GET by key overwrites the buffer.
    const std::vector<uint8_t> wanted(buffer.bytes().begin(), buffer.bytes().end());
    if (storage::GET(file, *key) == storage::kNoError) {
      const uint32_t holder = storage::POINTER(file);
      // Puts the rejected record back into the buffer, after POINTER has been read.
      std::copy(wanted.begin(), wanted.end(), buffer.bytes().begin());
      return std::string(key->name) + " is held now by record " + std::to_string(holder);
    }
  }
  return "its unique key is taken";
}

// Takes back `e` on the open file; empty, or why nothing was written.
std::string take_back(const storage::FileDef& file, const HistoryEntry& e) {
  storage::Record& buffer = storage::globals().record(file.id);
  // The writes below are recorded under "undo of FILE:N". The reason is cleared whatever the
  // outcome.
  storage::set_history_reason("undo of " + entry_name(file, e.sequence));
  int code = storage::kNoError;
  if (e.op == HistoryOp::kAdd) {
    // GET's result is not checked because still_as_left has already found the record present.
    storage::GET(file, static_cast<int32_t>(e.record));
    code = storage::DELETE(file);
  } else {
    if (e.op == HistoryOp::kPut) storage::GET(file, static_cast<int32_t>(e.record));
    std::copy(e.before.begin(), e.before.end(), buffer.bytes().begin());
    code = e.op == HistoryOp::kPut ? storage::PUT(file) : storage::ADD(file);
  }
  storage::set_history_reason("");
  // A unique key now held by another record blocks the write, and the message names that record.
  if (code == storage::kDuplicateKey)
    return entry_name(file, e.sequence) + " cannot be taken back: " + key_holder(file);
  if (code != storage::kNoError)
    return entry_name(file, e.sequence) + " cannot be taken back: " + std::string(storage::ERROR_TEXT()) +
           " (" + std::to_string(code) + ")";
  return {};
}

int undo(const Request& r, const Consent& consent, std::ostream& out, std::ostream& err) {
  const storage::FileDef& file = *r.file;
  bool missing = false;
  std::string problem = open_for_change(file, missing);
  if (problem.empty() && missing) problem = storage::data_file_name(file) + " does not exist";
  std::vector<HistoryEntry> entries;
  if (problem.empty()) problem = storage::read_history(file, 0, entries);
  if (!problem.empty()) {
    err << "invtool: " << problem << "; nothing changed\n";
    return 1;
  }
  // Searches from the newest entry. With a sequence only that entry matches; otherwise the newest
  // entry matches, or the newest by the given user even when others' entries are newer.
  const auto chosen = std::find_if(entries.rbegin(), entries.rend(), [&](const HistoryEntry& e) {
    return r.sequence ? e.sequence == r.sequence : !r.user || e.user == *r.user;
  });
  if (chosen == entries.rend()) {
    err << "invtool: "
        << (r.sequence ? entry_name(file, r.sequence) + " is not in the history"
                       : "the history of " + storage::data_file_name(file) + " holds no change" +
                             (r.user ? " by " + *r.user : std::string()))
        << "; nothing changed\n";
    return 1;
  }
  const HistoryEntry& e = *chosen;
  // Only single-record entries qualify. They need before bytes unless they are an ADD, and after
  // bytes unless they are a DELETE, each of full record length.
  if (e.count != 1 || (e.op != HistoryOp::kAdd && e.before.size() != file.record_length) ||
      (e.op != HistoryOp::kDelete && e.after.size() != file.record_length)) {
    err << "invtool: " << describe(file, e) << " holds no record bytes (a bulk import's entry); it cannot be "
        << "taken back; nothing changed\n";
    return 1;
  }
  if (!still_as_left(file, e)) {
    err << "invtool: " << changed_since(file, e, entries) << "; nothing changed\n";
    return 1;
  }
  const char* doing = e.op == HistoryOp::kAdd   ? "deletes record "
                      : e.op == HistoryOp::kPut ? "restores record "
                                                : "adds back record ";
  out << "Taking back " << describe(file, e) << " " << doing << e.record << ":\n" << what_changes(file, e);
  // The listing is flushed so it appears before the question.
  out.flush();
  if (!may_go_on(consent, "Take back " + entry_name(file, e.sequence) + "?", "undo: nothing changed", err))
    return 1;
  if (std::string why = take_back(file, e); !why.empty()) {
    err << "invtool: " << why << "; nothing changed\n";
    return 1;
  }
  out << entry_name(file, e.sequence) << " taken back";
  // POINTER is the record number the ADD wrote.
  if (e.op == HistoryOp::kDelete) out << " as record " << storage::POINTER(file);
  out << "\n";
  return 0;
}

}  // namespace

// Returns 2 for words it does not take; otherwise it runs undo inside the record engine.
int undo_change(const std::vector<std::string>& words, Consent consent, std::ostream& out,
                std::ostream& err) {
  Request r;
  if (!read_words(words, r)) {
    err << "invtool: undo wants ENTRY (a sequence number of INVENTRY's history, or FILE:SEQUENCE) or --last "
           "[FILE] [--user NAME], and optionally --yes\n";
    return 2;
  }
  // --yes adds consent and never withdraws consent already given.
  consent.yes = consent.yes || r.yes;
  return with_record_engine(err, [&] { return undo(r, consent, out, err); });
}

}  // namespace tools
