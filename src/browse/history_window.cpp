// The history window: a box in the product form's colours over the table,
// a line per change of the record in a repeat group of slots, moved by the
// window's own keys.

#include "browse/history_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "browse/layout.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/services.h"
#include "screen/direct_output.h"
#include "screen/pictures.h"
#include "screen/screen_model.h"
#include "storage/day_number.h"
#include "storage/globals.h"
#include "storage/history.h"
#include "sys/system.h"

namespace browse {
namespace {

namespace k = screen::keys;
using namespace screen::def;

using namespace product_form_colours;

// Box size; the window adds one row and two columns for the shadow, giving 18 by 76 at screen row
// 5, column 3.
constexpr int kBoxRows = 17;
constexpr int kBoxColumns = 74;
constexpr int kLines = 10;      // change lines shown at once
constexpr int kFirstLine = 5;   // window row of the first
constexpr int kDateColumn = 3;  // then time, user and what changed
constexpr int kTimeColumn = 12;
constexpr int kUserColumn = 18;
constexpr int kUserWidth = 12;
constexpr int kChangeColumn = 31;
// 43 columns, from column 31 to the box's right edge at 74.
constexpr int kChangeWidth = kBoxColumns - kChangeColumn;

// Headings on row 4 and ten lines on rows 5 to 14 sit between the double separators on rows 3 and
// 15, with the legend on row 16. Slot and field numbers follow the order items are added, which
// show and RECORD_HISTORY rely on.
constexpr ItemList window_items() {
  ItemList l;
  shadow(l, kBoxRows + 1, kBoxColumns + 2, kShadow);
  const int doubles[] = {3, 15};
  const int singles[] = {0};
  box(l, kBoxRows, kBoxColumns, kBox, doubles, singles);
  l.add(text(4, kDateColumn, "DATE", kLabels));
  l.add(text(4, kTimeColumn, "TIME", kLabels));
  l.add(text(4, kUserColumn, "USER", kLabels));
  l.add(text(4, kChangeColumn, "CHANGE", kLabels));
  legend(l, 16, 6, "<\x18 \x19> <PGUP> <PGDN> <HOME> <END> to SCROLL   <ESC> to EXIT", kBox, kLabels);
  l.add(string_slot(2, 2, kBoxColumns - 2, kTitle));  // slot 1: the title, naming the record
  // The four slots added after this are marked in_group(1) and repeat once per shown line,
  // addressed by slot number and row.
  l.add(repeat_group(kLines, 1, 1, 0));
  // Width of the short date picture, so a date formatted with it fits the slot.
  l.add(string_slot(kFirstLine, kDateColumn, screen::kShortDatePicture.width, kBox).in_group(1));  // slot 2
  l.add(string_slot(kFirstLine, kTimeColumn, 5, kBox).in_group(1));                                // slot 3
  l.add(string_slot(kFirstLine, kUserColumn, kUserWidth, kBox).in_group(1));                       // slot 4
  l.add(string_slot(kFirstLine, kChangeColumn, kChangeWidth, kBox).in_group(1));                   // slot 5
  // Both fields sit at row 16, column 64 on the legend line; RECORD_HISTORY selects only field 2.
  l.add(stop_field(16, 64));                                                                       // field 1
  l.add(pause_field(16, 64, ""));  // field 2: takes every key
  return l;
}
constexpr ItemList kItems = window_items();
constexpr screen::ScreenDef kScreen{.flags = kBoxWindow,
                                    .colour = kBox,
                                    .rows = kBoxRows + 1,
                                    .columns = kBoxColumns + 2,
                                    .row = 5,
                                    .column = 3,
                                    .items = kItems.span()};

// Text of the history as typed (UTF-8: user names, reasons) in the code
// page of the screen; a character it lacks, or a byte that is not UTF-8,
// shows as '?', a control character as well.
std::string screen_text(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    // Continuation bytes expected after the lead: none below 0x80, 3 from 0xF0, 2 from 0xE0, 1
    // from 0xC0; a stray continuation byte (0x80 to 0xBF) gives -1.
    const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    // Keeps the lead's payload bits with 0x3F >> more, that is 0x1F, 0x0F or 0x07; for é, bytes C3
    // A9, u starts at 0x03 and becomes 0x03 << 6 | 0x29 = 0xE9.
    char32_t u = more <= 0 ? lead : lead & (0x3F >> more);
    int got = 0;
    // Stops at the first byte that is not a continuation without consuming it, so a cut-short
    // sequence yields one '?' and that byte starts the next character.
    for (; got < more && i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80; ++got)
      u = u << 6 | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    // A stray or cut-short sequence, or a code below 0x20, gives -1; any result not above zero
    // becomes '?'.
    const int c = more < 0 || got < more || u < 0x20 ? -1 : platform::unicode_to_cp437(u);
    out += c > 0 ? static_cast<char>(c) : '?';
  }
  return out;
}

// With no colon, find gives npos and npos + 1 wraps to 0, so the whole name is kept;
// "INV:QUANTITY" would give "QUANTITY".
std::string without_prefix(const std::string& field) { return field.substr(field.find(':') + 1); }

// Removes trailing spaces only; an all-space string becomes empty because npos + 1 wraps to 0.
std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// What the change did: "QUANTITY 10 -> 7, VENDOR Acme -> Böhm", "ADDED
// PRODUCT_NO 12, ...", "DELETED", then the reason in parentheses.
std::string what_changed(const storage::FileDef& file, const storage::HistoryEntry& e) {
  std::string text;
  // An import entry is reported by its record count, whatever its op.
  if (e.count > 1) {
    text = "ADDED BY IMPORT WITH " + std::to_string(e.count) + " RECORDS";
  } else if (e.op == storage::HistoryOp::kDelete) {
    text = "DELETED";
  } else if (e.op == storage::HistoryOp::kAdd) {
    text = "ADDED";
    for (const storage::FieldChange& c : storage::changed_fields(file, e))
      text += (text == "ADDED" ? " " : ", ") + without_prefix(c.field) + " " + trimmed(c.after);
  } else {
    for (const storage::FieldChange& c : storage::changed_fields(file, e))
      text += (text.empty() ? "" : ", ") + without_prefix(c.field) + " " + trimmed(c.before) + " -> " +
              trimmed(c.after);
    // A change entry whose changed_fields list came back empty.
    if (text.empty()) text = "NO FIELD CHANGED";
  }
  if (!e.reason.empty()) text += " (" + screen_text(e.reason) + ")";
  return text;
}

// One line of the window.
struct Line {
  std::string date, time, user, change;
};

std::vector<Line> history_lines(const storage::FileDef& file, uint32_t record) {
  std::vector<storage::HistoryEntry> entries;
  // A non-empty problem puts its line first, and any entries that were still read are listed after
  // it.
  const std::string problem = storage::read_history(file, record, entries);
  std::vector<Line> lines;
  if (!problem.empty()) lines.push_back({"", "", "", "HISTORY CANNOT BE READ: " + screen_text(problem)});
  // Walks entries from last to first, so the order read_history returns is reversed on screen.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    const platform::DateTime t = platform::services().clock->local_time(e->utc_seconds);
    // Two digits with a leading zero: 7 gives "07".
    const auto two = [](int n) {
      return std::string(1, static_cast<char>('0' + n / 10)) + char('0' + n % 10);
    };
    lines.push_back(
        {screen::format_date(storage::day_number(t.year, t.month, t.day), screen::kShortDatePicture),
         two(t.hour) + ":" + two(t.minute), screen_text(e->user), what_changed(file, *e)});
  }
  // The placeholder appears only when nothing was read and no problem was reported, so a failed
  // read shows just its problem line.
  if (entries.empty() && problem.empty())
    lines.push_back({"", "", "", "NO CHANGES RECORDED FOR THIS RECORD"});
  return lines;
}

// The title: the file, the record's first field and its number.
std::string title(const storage::FileDef& file, uint32_t record) {
  // Reads the file's current record buffer, so the record must already be loaded there. The text
  // is centred in 72 columns, the width of slot 1.
  const storage::Record& r = storage::globals().record(file.id);
  const storage::FieldDef& first = *file.fields[0];
  const std::string value =
      first.type == storage::FieldType::kString ? trimmed(r.get_string(first)) : r.get_decimal_text(first);
  return screen::CENTRE_TEXT("CHANGE HISTORY OF " + without_prefix(std::string(first.name)) + " " + value +
                                 " (RECORD " + std::to_string(record) + ")",
                             kBoxColumns - 2);
}

void show(const std::vector<Line>& lines, int top) {
  for (int row = 1; row <= kLines; ++row) {
    const size_t at = static_cast<size_t>(top + row - 1);
    const Line blank;
    // Rows past the last line are written blank.
    const Line& line = at < lines.size() ? lines[at] : blank;
    screen::assign_slot_at(2, row, line.date);
    screen::assign_slot_at(3, row, line.time);
    // User and change are cut to their slot widths; date and time are not cut.
    screen::assign_slot_at(4, row, line.user.substr(0, kUserWidth));
    screen::assign_slot_at(5, row, line.change.substr(0, kChangeWidth));
  }
}

}  // namespace

void RECORD_HISTORY(const storage::FileDef& file, uint32_t record) {
  const std::vector<Line> lines = history_lines(file, record);
  const int last_top = std::max(0, static_cast<int>(lines.size()) - kLines);
  auto screen = screen::OPEN_SCREEN(kScreen);
  screen::HIDE_CURSOR();
  // The title is set once; only the line slots are rewritten as the view scrolls.
  screen::assign_slot(1, title(file, record));
  int top = 0;
  for (;;) {
    sys::check_break();
    show(lines, top);
    screen::TRAP_KEYS();
    screen::TRAP_KEYS(256, 0xFFFF);
    // Field 2, the pause field, takes the key, and LAST_KEY then decides the scroll.
    screen::SELECT_FIELD(2);
    screen::ACCEPT();
    switch (screen::LAST_KEY()) {
      case k::kEsc:
      case k::kCtrlEsc:
        return;
      case k::kUp:
        top = std::max(0, top - 1);
        break;
      case k::kDown:
        top = std::min(last_top, top + 1);
        break;
      case k::kPgUp:
        top = std::max(0, top - kLines);
        break;
      case k::kPgDn:
        // Clamped to the last page: from top 8 with last_top 13, PgDn gives 13, not 18.
        top = std::min(last_top, top + kLines);
        break;
      case k::kHome:
      case k::kCtrlPgUp:
        top = 0;
        break;
      case k::kEnd:
      case k::kCtrlPgDn:
        top = last_top;
        break;
      // Any other key leaves top unchanged, and the loop redraws the same lines.
      default:
        break;
    }
  }
}

}  // namespace browse
