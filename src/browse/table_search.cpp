// The tables' word search: the prompt on the message line, and the search
// itself (storage/key_order_search.h), after which the key's sequence is
// put on the record found.

#include "browse/table_search.h"

#include <algorithm>
#include <cstdint>

#include "browse/layout.h"
#include "browse/table_locator.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/direct_output.h"
#include "screen/screen_state.h"
#include "storage/globals.h"
#include "storage/key_image.h"
#include "storage/key_order_search.h"
#include "storage/record_ops.h"
#include "storage/text_search.h"
#include "sys/system.h"

namespace browse {
namespace {

namespace k = screen::keys;

constexpr std::string_view kLabel = " FIND: ";
constexpr int kTextColumn = 3;  // where the prompt starts on the message line
// The longest text: the widest text field, or what the narrowest windows
// leave room for beside the label.
constexpr int kLongestText = 30;
// 8,640,000 hundredths make one day; it is used to wrap elapsed time across midnight.
constexpr int64_t kHundredthsPerDay = 24 * 60 * 60 * 100;

// For example, 10:00:00.05 gives (600*60)*100 + 5 = 3,600,005.
int64_t hundredths_of_day(const platform::DateTime& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * int64_t{100} + t.hundredths;
}

// The clock and the keyboard during one search: after kProgressAfter the
// search shows how far it has come and Esc stops it.
class Progress {
 public:
  // Without a clock started_ stays 0, and look() never turns long, so no progress is shown and Esc
  // is never read.
  explicit Progress(const TableDef& t) : t_(t), clock_(platform::services().clock) {
    if (clock_) started_ = hundredths_of_day(clock_->now());
  }

  // False when the operator stopped the search.
  bool look(int64_t done, int64_t total) {
    sys::check_break();
    if (!long_) {
      if (!clock_) return true;
      // Adding a day before the modulo keeps a midnight crossing positive: a start at 23:59:59.90
      // (8,639,990) and a reading at 00:00:00.10 (10) give 20.
      const int64_t elapsed =
          (hundredths_of_day(clock_->now()) - started_ + kHundredthsPerDay) % kHundredthsPerDay;
      if (elapsed < kProgressAfterHundredths) return true;
      // Once long, the clock is not read again: every later call draws the progress and polls the
      // keyboard.
      long_ = true;
    }
    // The percent is capped at 99, and a zero total shows 0; for example, 1024 of 2000 shows 51.
    show(static_cast<int>(std::min<int64_t>(99, total > 0 ? done * 100 / total : 0)));
    platform::Keyboard* keyboard = platform::services().keyboard;
    // Every waiting key is drained: Esc or Ctrl-Esc stops the search, and any other key is dropped
    // with a beep.
    while (keyboard && keyboard->key_waiting()) {
      const int key = keyboard->read_key();
      if (key == k::kEsc || key == k::kCtrlEsc) return false;
      screen::BEEP();
    }
    return true;
  }

 private:
  void show(int percent) {
    // shown_ starts at -1, so the first call always draws; after that the line is drawn again only
    // when the percent changes.
    if (percent == shown_) return;
    shown_ = percent;
    // A one-digit percent gets an extra space, so " SEARCHING   5% " and " SEARCHING  51% " are
    // the same width.
    std::string text =
        " SEARCHING " + std::string(percent < 10 ? "  " : " ") + std::to_string(percent) + "% ";
    show_search(t_, nullptr);
    screen::SHOW_TEXT(t_.double_separators[1], kTextColumn, text);
    screen::present();
  }

  const TableDef& t_;
  platform::Clock* clock_;
  int64_t started_ = 0;
  bool long_ = false;
  int shown_ = -1;
};

}  // namespace

int TableSearch::most_characters() const {
  // The label " FIND: " takes 7 columns; a 40-column box leaves 40-2-3-7-1 = 27 characters, below
  // the cap of 30.
  return std::min(kLongestText, t_.box_columns - 2 - kTextColumn - static_cast<int>(kLabel.size()) - 1);
}

void TableSearch::show_prompt() const {
  show_search(t_, nullptr);
  const int row = t_.double_separators[1];
  screen::SHOW_TEXT(row, kTextColumn, std::string(kLabel) + text_ + " ");
  const screen::Window& w = screen::screen_state().window;
  // The cursor goes just past the text: with the window at column 1 and text "zq", it lands at
  // 1+3-1+7+2 = 12.
  screen::place_cursor(w.row + row - 1,
                       w.column + kTextColumn - 1 + static_cast<int>(kLabel.size() + text_.size()),
                       platform::CursorShape::kUnderline);
}

void TableSearch::close() {
  open_ = false;
  show_search(t_, nullptr);
  screen::HIDE_CURSOR();
}

TableSearch::Step TableSearch::take(int key) {
  const bool search_key = key == kSearchKey || key == kSearchFallbackKey;
  if (!open_) {
    if (!search_key) return Step::kNone;
    open_ = true;
    // Opening the prompt makes the next search start at the highlighted record itself.
    fresh_ = true;
    show_prompt();
    return Step::kHandled;
  }
  if (search_key || key == k::kEnter) {
    if (!text_.empty()) return Step::kFind;
    screen::BEEP();
    return Step::kHandled;
  }
  // A Backspace on an empty text, or a character past most_characters(), beeps and leaves fresh_
  // unchanged.
  if (key == k::kBackspace || (key >= 32 && key <= 255)) {
    if (key == k::kBackspace && !text_.empty()) {
      text_.pop_back();
    } else if (key != k::kBackspace && static_cast<int>(text_.size()) < most_characters()) {
      text_ += static_cast<char>(key);
    } else {
      screen::BEEP();
      return Step::kHandled;
    }
    fresh_ = true;
    show_prompt();
    return Step::kHandled;
  }
  // Esc is consumed here; any other key closes the prompt and is handed back to the table as
  // kClosed.
  close();
  return key == k::kEsc ? Step::kHandled : Step::kClosed;
}

TableSearch::Outcome TableSearch::find() {
  const storage::TextSearch wanted(text_);
  const storage::Record& record = storage::globals().record(file_.id);
  const bool from_here = fresh_;
  fresh_ = false;
  // The first search after the prompt opens or its text changes tests the current record before
  // scanning; fresh_ is cleared so that later searches start after it.
  if (from_here && wanted.first_field(file_, record.bytes().data())) return Outcome::kFound;

  const storage::KeyPlace from{storage::key_image(key_, record.bytes().data()), storage::POINTER(file_)};
  Progress progress(t_);
  const storage::KeyOrderFind found =
      storage::find_in_key_order(key_, wanted, from, from_here, [&](uint64_t done, uint64_t total) {
        return progress.look(static_cast<int64_t>(done), static_cast<int64_t>(total));
      });
  // This redraws the prompt over any progress text.
  show_prompt();
  if (found.outcome == storage::KeyOrderFind::Outcome::kStopped) return Outcome::kStopped;
  if (found.outcome == storage::KeyOrderFind::Outcome::kFound) {
    if (found.wrapped) screen::BEEP();
    if (stand_on(found.record)) return Outcome::kFound;
    // If the record found cannot be reached, the sequence is put back on the starting record.
    stand_on(from.record);  // the record found went meanwhile
    return Outcome::kNotFound;
  }
  screen::BEEP();
  return Outcome::kNotFound;
}

bool TableSearch::stand_on(uint32_t number) const {
  if (storage::GET(file_, static_cast<int32_t>(number)) != 0) return false;
  const storage::Record& record = storage::globals().record(file_.id);
  const storage::KeyImage image = storage::key_image(key_, record.bytes().data());
  // The image is taken before the loop because NEXT reads each entry into the same buffer. The
  // walk stops once the image changes.
  storage::SET(key_, key_);
  while (!storage::eof(file_)) {
    storage::NEXT(file_);
    if (storage::POINTER(file_) == number) return true;
    if (storage::key_image(key_, record.bytes().data()) != image) break;
  }
  return false;
}

}  // namespace browse
