// The table engine: opening, the page fill, the main loop and the handlers
// of the list keys.
//
// The file position invariant: after every page fill the key sequence
// stands on the record shown in the last filled row, so NEXT reads the
// record after the page and SKIP -(ROWS_SHOWN - BAR_INDEX + 1) then NEXT
// reads the record under the bar. Every key handler keeps it or ends with
// a page fill. A page fill reads at most PAGE_ROWS records; moving past the
// top or bottom row scrolls the list area and reads one record.
//
// Each row remembers the record it shows (number and bytes). A copy that
// opened the files read-only sees another program's changes, so the record
// found at a row's place when the row is read again may be another one:
// then the operator hears the beep, reads "RECORD NOT AVAILABLE" on the
// bottom row until the next key, and gets the page refilled where it
// stood; the form or the lookup choice does not happen.

#include "browse/table_engine.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "browse/action_call.h"
#include "browse/history_window.h"
#include "browse/reorder_window.h"
#include "browse/table_locator.h"
#include "browse/table_search.h"
#include "screen/direct_output.h"
#include "screen/screen_model.h"
#include "screen/screen_state.h"
#include "storage/globals.h"
#include "storage/key_image.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace browse {
namespace {

namespace k = screen::keys;
using storage::ERROR_CODE;
using storage::ERROR_TEXT;
using Action = storage::Action;

class TableRun {
 public:
  explicit TableRun(const TableDef& t)
      : t_(t), file_(*t.file), key_(*t.key), locator_(*t.key), rows_(t.page_rows), search_(t) {}

  void run(const screen::ScreenDef& def) {
    const Action saved_action = ACTION();
    auto screen = screen::OPEN_SCREEN(def);
    screen::HIDE_CURSOR();
    bar_ = 1;
    list_row_ = screen::FIELD_ROW(2);
    list_col_ = screen::FIELD_COL(2);
    first_page();
    for (;;) {
      sys::check_break();
      rows_shown_ = std::min<int>(records(), t_.page_rows);
      ACTION() = saved_action;
      target_ = 0;
      if (records() == 0 && !add_to_empty_file()) {
        ACTION() = saved_action;  // as on every other way out
        return;
      }
      const int key = accept();
      if (search(key)) continue;
      if (locate(key)) continue;
      if (key == kReorderKey && shows_products(t_)) {
        reorder_level();
        continue;
      }
      if (key == kHistoryKey) {
        record_history();
        continue;
      }
      if (key == k::kF1) {
        help();
        continue;
      }
      if (key == k::kCtrlEsc || !handle_fields(key)) return;
    }
  }

 private:
  int records() const { return static_cast<int>(storage::RECORDS(key_)); }
  storage::Record& buffer() const { return storage::globals().record(file_.id); }

  // The first page: in lookup mode it begins at the first record whose key
  // is not less than the value in the buffer, with the bar on that record
  // and the buffer holding it; otherwise at the start of the key.
  void first_page() {
    if (ACTION() == Action::kLookup) {
      storage::SET(key_, key_);
      storage::NEXT(file_);
      target_ = static_cast<int32_t>(storage::POINTER(file_));
      storage::SKIP(file_, -1);
      page_fill();
      storage::GET(file_, target_);
    } else {
      storage::SET(key_);
      page_fill();
    }
  }

  // An empty file never shows an empty list: the add form opens at once.
  // False when nothing was added, and the table closes. ACTION keeps the
  // value the form left for the rest of the pass.
  bool add_to_empty_file() {
    storage::CLEAR(file_);
    call_with_action(Action::kAdd, t_.update);
    if (records() == 0) return false;
    storage::SET(key_);
    page_fill();
    bar_ = 1;
    rows_shown_ = 1;
    return true;
  }

  // Traps the table's keys, waits for the list field (or the first field)
  // to complete and returns LAST_KEY.
  int accept() {
    screen::TRAP_KEYS();
    screen::TRAP_KEYS(k::kCtrlEsc);
    screen::TRAP_KEYS(k::kCtrlEnter);
    screen::TRAP_KEYS(k::kF1);
    // While a search is under way every key reaches the table, which ends
    // the search before the key does what it always does.
    if (locator_.active() || search_.open()) screen::TRAP_KEYS(256, 0xFFFF);
    screen::TRAP_KEYS(kSearchKey);
    screen::TRAP_KEYS(kSearchFallbackKey);
    if (shows_products(t_)) screen::TRAP_KEYS(kReorderKey);
    screen::TRAP_KEYS(kHistoryKey);
    browse_state().bar_index = bar_;
    screen::ACCEPT();
    bar_ = browse_state().bar_index;
    return screen::LAST_KEY();
  }

  // F1: the help window, then the page rebuilt so that it begins at the
  // record that was under the bar, with the bar on it.
  void help() {
    if (screen::CURRENT_FIELD() == 2) reread_bar_row();
    t_.help();
    target_ = static_cast<int32_t>(storage::POINTER(file_));
    storage::GET(file_, target_);
    storage::SET(key_, key_);
    storage::SKIP(file_, -1);
    page_fill();
  }

  // Runs the handler of each field from CURRENT_FIELD on: normally the one
  // field completed; Ctrl-Enter outside the list handles the first field
  // and goes back to the list. False when the table is to return.
  bool handle_fields(int key) {
    int last_field = screen::CURRENT_FIELD();
    if (key == k::kCtrlEnter && last_field != 2) {
      screen::UPDATE_FIELDS();
      last_field = 1;
      screen::SELECT_FIELD(2);
    }
    for (int f = screen::CURRENT_FIELD(); f <= last_field; ++f) {
      sys::check_break();
      if (f == 1 && key == k::kEsc) return false;
      if (f == 2 && !list_key(key)) return false;
    }
    return true;
  }

  // The locator's share of a key: true when the key built the search text
  // (or was refused), or ended a search and went back to the list field
  // (the bar's own moves, Esc, keys it beeps at); false when the table
  // handles it as always.
  bool locate(int key) {
    switch (locator_.take(key)) {
      case Locator::Effect::kRefused:
        screen::BEEP();
        return true;
      case Locator::Effect::kChanged:
        show_search(t_, locator_.active() ? &locator_.text() : nullptr);
        jump();
        return true;
      case Locator::Effect::kNone:
        break;
    }
    if (!locator_.active()) return false;
    locator_.clear();
    show_search(t_, nullptr);
    if (table_key(key)) return false;
    screen::PUSH_KEY(key);
    return true;
  }

  // The word search's share of a key (table_search.h): true when it took
  // the key, or closed its prompt on a key the list field is to act on.
  bool search(int key) {
    switch (search_.take(key)) {
      case TableSearch::Step::kNone:
        return false;
      case TableSearch::Step::kHandled:
        locator_.clear();  // the prompt took the line
        return true;
      case TableSearch::Step::kFind:
        find();
        return true;
      case TableSearch::Step::kClosed:
        break;
    }
    if (table_key(key)) return false;
    screen::PUSH_KEY(key);
    return true;
  }

  // Moves the bar to the next record that holds the search text: the page
  // begins with it (or is the last page). When there is none, or the
  // operator stopped the search, the page stays as it was.
  void find() {
    reread_bar_row();
    if (search_.find() == TableSearch::Outcome::kFound) {
      target_ = static_cast<int32_t>(storage::POINTER(file_));
      storage::SKIP(file_, -1);
      page_fill();
    } else {
      storage::SKIP(file_, rows_shown_ - bar_);
    }
  }

  // F8 on a table of products: the reorder level window for the product
  // under the bar; the page stays as it was.
  void reorder_level() {
    if (!reread_bar_row()) {
      row_not_available();
      return;
    }
    REORDER_LEVEL();
    storage::SKIP(file_, rows_shown_ - bar_);
  }

  // F6: the history window of the record under the bar; the page stays as
  // it was.
  void record_history() {
    if (!reread_bar_row()) {
      row_not_available();
      return;
    }
    RECORD_HISTORY(file_, storage::POINTER(file_));
    storage::SKIP(file_, rows_shown_ - bar_);
  }

  // The keys that end the list field and reach the table without a search.
  static bool table_key(int key) {
    if (key == k::kCtrlEsc || key == k::kCtrlEnter || key == k::kF1) return true;
    return std::any_of(std::begin(kListKeys), std::end(kListKeys),
                       [key](const screen::KeyRange& r) { return r.contains(key); });
  }

  // Rebuilds the page from the first record whose key is not below the
  // search text, with the bar on that record (on the last row when every
  // key is below it). Like any page fill it reads at most PAGE_ROWS records.
  void jump() {
    locator_.fill(buffer());
    const storage::KeyImage wanted = storage::key_image(key_, buffer().bytes().data());
    storage::SET(key_, key_);
    storage::SKIP(file_, -1);
    target_ = 0;
    page_fill(&wanted);
  }

  // Fills the list from the current position and puts the bar on the row
  // of target_ when the page holds it (else the bar keeps its row). With
  // `wanted`, the bar goes to the first row whose key image is not below it
  // instead, or to the last row when there is none.
  void page_fill(const storage::KeyImage* wanted = nullptr) {
    const int n = t_.page_rows;
    storage::SKIP(file_, n - 1);
    if (storage::eof(file_)) {
      storage::SET(key_);
      storage::SKIP(file_, -n);
    } else {
      storage::SKIP(file_, -(n - 1));
    }
    int bar_row = bar_;
    bool found = false;
    for (bar_ = 1; bar_ <= n; ++bar_) {
      sys::check_break();
      if (storage::eof(file_)) break;
      storage::NEXT(file_);
      row_copy();
      if (static_cast<int32_t>(storage::POINTER(file_)) == target_) bar_row = bar_;
      if (wanted && !found && storage::key_image(key_, buffer().bytes().data()) >= *wanted) {
        bar_row = bar_;
        found = true;
      }
    }
    if (wanted && !found) bar_row = bar_ - 1;
    for (int row = bar_; row <= n; ++row) rows_[static_cast<size_t>(row - 1)] = {};
    bar_ = bar_row;
    storage::CLEAR(file_);
    const int count = records();
    if (count < n) screen::BLANK_AREA(list_row_ + count, list_col_, n - count, t_.bar_width);
  }

  // Shows the record buffer in list row bar_, and remembers it there.
  void row_copy() {
    const storage::Record& r = buffer();
    RowRecord& shown = rows_[static_cast<size_t>(bar_ - 1)];
    shown.pointer = storage::POINTER(file_);
    shown.bytes.assign(r.bytes().begin(), r.bytes().end());
    int slot = 1;
    for (const Column& c : t_.columns) {
      switch (c.kind) {
        case ColumnKind::kString:
          screen::assign_slot_at(slot, bar_, r.get_string(*c.field));
          break;
        case ColumnKind::kNumber:
          screen::assign_slot_at(slot, bar_, r.get_decimal(*c.field));
          break;
        case ColumnKind::kDate:
          screen::assign_slot_at(slot, bar_, static_cast<double>(r.get_long(*c.field)));
          break;
        case ColumnKind::kComputed:
          screen::assign_slot_at(slot, bar_, c.compute(r));
          break;
      }
      ++slot;
    }
  }

  // Reads the record under the bar; the sequence then stands on it. False
  // when what stands there now is not the record the row shows (its number
  // or its key differs, or nothing is left to read).
  bool reread_bar_row() {
    storage::SKIP(file_, -(rows_shown_ - bar_ + 1));
    const bool read = storage::NEXT(file_) == 0;
    const RowRecord& shown = rows_[static_cast<size_t>(bar_ - 1)];
    return read && shown.pointer != 0 && storage::POINTER(file_) == shown.pointer &&
           storage::key_image(key_, buffer().bytes().data()) == storage::key_image(key_, shown.bytes.data());
  }

  // The row under the bar showed a record that is gone from its place:
  // the refusal, then the page filled again from the record that now
  // follows the row's key, in the bar's row.
  void row_not_available() {
    screen::BEEP();
    screen::SET_COLOURS(0, 7);
    screen::show_until_key(25, screen::CENTRE_TEXT(storage::error_text(storage::kRecordNotAvailable), 80));
    screen::SET_COLOURS();
    const RowRecord& shown = rows_[static_cast<size_t>(bar_ - 1)];
    if (shown.bytes.size() == buffer().bytes().size()) {
      std::copy(shown.bytes.begin(), shown.bytes.end(), buffer().bytes().begin());
      storage::SET(key_, key_);
    } else {
      storage::SET(key_);
    }
    storage::SKIP(file_, -bar_);
    target_ = 0;
    page_fill();
  }

  // Rebuilds the page from the first record whose key is not less than the
  // buffer's, with the bar on the current record when the page holds it.
  void reposition() {
    target_ = static_cast<int32_t>(storage::POINTER(file_));
    storage::SET(key_, key_);
    storage::SKIP(file_, -1);
    page_fill();
  }

  // The handler of the list field; false when the table is to return.
  // Ins, Enter (Ctrl-Enter) and Del call the update form; after a cancelled
  // change or delete the sequence goes back to the last row.
  bool list_key(int key) {
    switch (key) {
      case k::kIns:
        storage::CLEAR(file_);
        if (call_with_action(Action::kAdd, t_.update) == Action::kNone) reposition();
        return true;
      case k::kEnter:
      case k::kCtrlEnter:
        if (!reread_bar_row()) {
          row_not_available();
          return true;
        }
        if (ACTION() == Action::kLookup && key == k::kEnter) {
          ACTION() = Action::kNone;  // the row is chosen
          return false;
        }
        if (call_with_action(Action::kChange, t_.update) == Action::kNone)
          reposition();
        else
          storage::SKIP(file_, rows_shown_ - bar_);
        return true;
      case k::kDel:
        if (!reread_bar_row()) {
          row_not_available();
          return true;
        }
        if (call_with_action(Action::kDelete, t_.update) == Action::kNone) {
          storage::SKIP(file_, -bar_);
          page_fill();
        } else {
          storage::SKIP(file_, rows_shown_ - bar_);
        }
        return true;
      default:
        move(key);
        return true;
    }
  }

  // The keys that move through the key order: one row past the bottom or
  // the top of the page (scrolling), a page, or to the first or last page.
  // Typed characters and the other keys change nothing.
  void move(int key) {
    const int n = t_.page_rows;
    switch (key) {
      case k::kDown:
        if (!storage::eof(file_)) {
          screen::SCROLL_AREA(list_row_, list_col_, n, t_.bar_width, screen::FIELD_HEIGHT(2));
          std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
          storage::NEXT(file_);
          row_copy();
        }
        break;
      case k::kPgDn:
        if (storage::eof(file_))
          bar_ = rows_shown_;
        else
          page_fill();
        break;
      case k::kCtrlPgDn:
        bar_ = rows_shown_;
        if (!storage::eof(file_)) {
          storage::SET(key_);
          storage::SKIP(file_, -n);
          page_fill();
        }
        break;
      case k::kUp:
        storage::SKIP(file_, -(n - 1));
        if (!storage::bof(file_)) {
          storage::PREVIOUS(file_);
          if (ERROR_TEXT().empty()) {
            screen::SCROLL_AREA(list_row_, list_col_, n, t_.bar_width, -screen::FIELD_HEIGHT(2));
            std::rotate(rows_.rbegin(), rows_.rbegin() + 1, rows_.rend());
            row_copy();
          } else if (ERROR_CODE() == storage::kRecordNotAvailable) {
            storage::NEXT(file_);
          }
        }
        storage::SKIP(file_, n - 1);
        break;
      case k::kPgUp:
        storage::SKIP(file_, -(n - 1));
        if (storage::bof(file_)) {
          bar_ = 1;
          storage::SKIP(file_, n - 1);
        } else {
          storage::SKIP(file_, -(n + 1));
          page_fill();
        }
        break;
      case k::kCtrlPgUp:
        storage::SET(key_);
        bar_ = 1;
        page_fill();
        break;
      default:
        break;
    }
  }

  const TableDef& t_;
  const storage::FileDef& file_;
  const storage::KeyDef& key_;
  int bar_ = 1;  // BAR_INDEX
  int list_row_ = 1;
  int list_col_ = 1;
  int rows_shown_ = 0;
  int32_t target_ = 0;  // TARGET_POINTER
  Locator locator_;
  // The record each list row shows, by row - 1; number 0: a blank row.
  struct RowRecord {
    uint32_t pointer = 0;
    std::vector<uint8_t> bytes;
  };
  std::vector<RowRecord> rows_;
  TableSearch search_;
};

}  // namespace

void run_table(const TableDef& t, const screen::ScreenDef& screen) { TableRun(t).run(screen); }

}  // namespace browse
