// The tables' word search: the prompt on the message line, and the search
// itself, which reads the records of the table's key with NEXT from the
// highlighted one on (past the last, from the first again) until one holds
// the text or it is back where it started.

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
// Records read between two looks at the clock (and, once the search is
// long, at the keyboard).
constexpr int64_t kRecordsPerLook = 256;
constexpr int64_t kHundredthsPerDay = 24 * 60 * 60 * 100;

int64_t hundredths_of_day(const platform::DateTime& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * int64_t{100} + t.hundredths;
}

// The clock and the keyboard during one search: after kProgressAfter the
// search shows how far it has come and Esc stops it.
class Progress {
 public:
  explicit Progress(const TableDef& t) : t_(t), clock_(platform::services().clock) {
    if (clock_) started_ = hundredths_of_day(clock_->now());
  }

  // False when the operator stopped the search.
  bool look(int64_t done, int64_t total) {
    sys::check_break();
    if (!long_) {
      if (!clock_) return true;
      const int64_t elapsed =
          (hundredths_of_day(clock_->now()) - started_ + kHundredthsPerDay) % kHundredthsPerDay;
      if (elapsed < kProgressAfterHundredths) return true;
      long_ = true;
    }
    show(static_cast<int>(std::min<int64_t>(99, total > 0 ? done * 100 / total : 0)));
    platform::Keyboard* keyboard = platform::services().keyboard;
    while (keyboard && keyboard->key_waiting()) {
      const int key = keyboard->read_key();
      if (key == k::kEsc || key == k::kCtrlEsc) return false;
      screen::BEEP();
    }
    return true;
  }

 private:
  void show(int percent) {
    if (percent == shown_) return;
    shown_ = percent;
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
  return std::min(kLongestText, t_.box_columns - 2 - kTextColumn - static_cast<int>(kLabel.size()) - 1);
}

void TableSearch::show_prompt() const {
  show_search(t_, nullptr);
  const int row = t_.double_separators[1];
  screen::SHOW_TEXT(row, kTextColumn, std::string(kLabel) + text_ + " ");
  const screen::Window& w = screen::screen_state().window;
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
    fresh_ = true;
    show_prompt();
    return Step::kHandled;
  }
  if (search_key || key == k::kEnter) {
    if (!text_.empty()) return Step::kFind;
    screen::BEEP();
    return Step::kHandled;
  }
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
  close();
  return key == k::kEsc ? Step::kHandled : Step::kClosed;
}

TableSearch::Outcome TableSearch::find() {
  const storage::TextSearch wanted(text_);
  const storage::Record& record = storage::globals().record(file_.id);
  const auto holds = [&] { return wanted.first_field(file_, record.bytes().data()) != nullptr; };
  const uint32_t start = storage::POINTER(file_);
  const bool from_here = fresh_;
  fresh_ = false;
  if (from_here && holds()) return Outcome::kFound;

  Progress progress(t_);
  const int64_t total = storage::RECORDS(key_);
  int64_t after = 0;     // records read after the highlighted one, up to the last
  int64_t from_top = 0;  // records read from the first on, once past the last
  bool wrapped = false;
  Outcome outcome = Outcome::kNotFound;
  for (;;) {
    const int64_t read = after + from_top;
    if (read > 0 && read % kRecordsPerLook == 0 && !progress.look(read, total)) {
      outcome = Outcome::kStopped;
      break;
    }
    if (storage::eof(file_)) {
      if (wrapped) break;  // the highlighted record went meanwhile: nothing more to read
      wrapped = true;
      storage::SET(key_);
    }
    storage::NEXT(file_);
    ++(wrapped ? from_top : after);
    const bool back_at_start = wrapped && storage::POINTER(file_) == start;
    if (back_at_start && from_here) break;
    if (holds()) {
      if (wrapped) screen::BEEP();
      show_prompt();
      return Outcome::kFound;
    }
    if (back_at_start) break;
  }
  // Back to the highlighted record, the (total - after)th of the key,
  // unless the search came round to it.
  int64_t back = 0;
  if (!wrapped)
    back = -after;
  else if (storage::POINTER(file_) != start)
    back = (total - after) - from_top;
  if (back != 0) storage::SKIP(file_, static_cast<int32_t>(back));
  if (outcome == Outcome::kNotFound) screen::BEEP();
  show_prompt();
  return outcome;
}

}  // namespace browse
