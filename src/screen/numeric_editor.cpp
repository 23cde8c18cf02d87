/*
 * Edits a numeric or date field's text one key at a time. The constructor records where the digit
 * positions are (digits_), groups adjacent ones into runs (groups_), and keeps the starting text
 * in entry_ so that Esc and Up can bring it back. key() sends each code to a helper that changes
 * text_ and cursor_, then redraws the grouping characters and the sign, so text_ can be shown
 * after every key. The sign is kept in negative_ rather than in the text: take_sign erases a drawn
 * "-" and put_sign draws it again next to the digits.
 */
#include "screen/numeric_editor.h"

#include <algorithm>
#include <utility>

#include "screen/direct_output.h"
#include "screen/key_codes.h"

namespace screen {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes a "-" out of a numeric text (its place becomes blank, or the
// template's literal); true when there was one.
bool take_sign(std::string& text, const Picture& p) {
  bool found = false;
  for (int i = 0; i < p.width; ++i) {
    // A "-" that the empty template itself holds at this place is a literal of the picture, not
    // the sign, so it is left alone.
    if (text[i] != '-' || p.empty[i] == '-') continue;
    found = true;
    const PositionClass type = p.positions[i].type;
    // Digit and grouping places become blank because show_grouping and the digit keys refill them.
    // Any other place gets back the template's own character, which the sign may have covered.
    text[i] =
        type == PositionClass::kDigit || type == PositionClass::kGrouping ? ' ' : template_character(p, i);
  }
  return found;
}

// Puts a "-" just left of the leftmost digit of a numeric text whose
// currency stands at its template position, when that place is free of
// the currency. Nothing when no digit is shown.
void put_sign(std::string& text, const Picture& p) {
  // Finds the leftmost digit position that holds a digit. A blank number leaves leftmost at -1, so
  // at becomes -2 and nothing is drawn.
  int leftmost = -1;
  for (int i = 0; i < p.width && leftmost < 0; ++i)
    if (p.is_digit_position(i) && is_digit(text[i])) leftmost = i;
  const int at = leftmost - 1;
  // When the leftmost digit is at position 0 there is no room (at is -1). For "1234567" in a
  // 7-wide quantity the sign is therefore not drawn, but negative_ stays set.
  if (at < 0) return;
  const int currency_end = p.currency_position + static_cast<int>(p.currency.size());
  // In a price such as "$    -12.50" the currency covers [0,1) and the leftmost digit is at 6, so
  // at is 5 and is used. A sign that would fall on the currency is dropped instead.
  if (!p.currency.empty() && at >= p.currency_position && at < currency_end) return;
  text[at] = '-';
}

}  // namespace

NumericEditor::NumericEditor(const Picture& picture, std::string text, Mode start)
    : picture_(picture), entry_(text), text_(std::move(text)), start_mode_(start), mode_(start) {
  // Pads a short text (or cuts a long one) to the picture width, so every index below width is
  // valid.
  text_.resize(picture.width, ' ');
  if (picture.kind == PictureKind::kNumeric) {
    // The sign is lifted out of the caller's text and redrawn just left of the digits, wherever
    // the caller had put it.
    negative_ = take_sign(text_, picture);
    show_sign();
  }
  entry_ = text_;
  entry_negative_ = negative_;
  for (int i = 0; i < picture.width; ++i) {
    if (!picture.is_digit_position(i)) continue;
    const int index = static_cast<int>(digits_.size());
    // A new group starts whenever this digit position does not follow the previous one. For "  /
    // /  " the digits sit at 0,1,3,4,6,7, which gives groups {0,1}, {2,3} and {4,5} of digit
    // indexes.
    if (digits_.empty() || digits_.back() != i - 1) groups_.push_back({index, index});
    groups_.back().last = index;
    digits_.push_back(i);
  }
  const int units = digit_index_at(picture.units_position);
  // When the units position is not a digit position, the last digit is taken as the units.
  units_ = units < 0 ? static_cast<int>(digits_.size()) - 1 : units;
  home();
}

// Static, so it can be used before an editor exists. Only numeric pictures are rewritten; dates
// and texts come back unchanged.
std::string NumericEditor::template_form(const std::string& text, const Picture& picture) {
  if (picture.kind != PictureKind::kNumeric) return text;
  std::string out = text;
  out.resize(picture.width, ' ');
  const bool negative = take_sign(out, picture);
  if (!picture.currency.empty()) {
    // Every other copy of the currency character is blanked and one is put at its template place.
    // "    -$12.50" loses its sign and "$", gets "$" at 0, and then the sign goes back at 5: "$
    // -12.50".
    const char currency = currency_character(picture);
    for (int i = 0; i < picture.width; ++i)
      if (i != picture.currency_position && out[i] == currency) out[i] = ' ';
    out[picture.currency_position] = currency;
  }
  if (negative) put_sign(out, picture);
  return out;
}

// Linear search. It returns -1 for a literal position and for the width (the past-the-end cursor).
int NumericEditor::digit_index_at(int position) const {
  for (size_t i = 0; i < digits_.size(); ++i)
    if (digits_[i] == position) return static_cast<int>(i);
  return -1;
}

// Returns -1 for an index outside every group, including -1 from digit_index_at.
int NumericEditor::group_of(int digit_index) const {
  for (size_t g = 0; g < groups_.size(); ++g)
    if (digit_index >= groups_[g].first && digit_index <= groups_[g].last) return static_cast<int>(g);
  return -1;
}

void NumericEditor::clear_digits(int from_digit) {
  // A negative from_digit, as digit_index_at gives for a non-digit position, clears from the first
  // digit.
  for (size_t i = std::max(from_digit, 0); i < digits_.size(); ++i) text_[digits_[i]] = ' ';
  // Clearing only a tail keeps the sign, so Ctrl-End right of the first digit leaves the number
  // negative.
  if (from_digit <= 0) negative_ = false;  // the whole number goes, its sign with it
}

void NumericEditor::show_sign() {
  if (picture_.kind != PictureKind::kNumeric) return;
  // Always takes the old "-" away first, so the sign follows the leftmost digit as digits are
  // added or removed.
  take_sign(text_, picture_);
  if (negative_) put_sign(text_, picture_);
}

// A grouping place shows the grouping character only when some digit position to its left is not
// blank. For example "$ -4,123.00" shows its comma, while "$   -123.00" leaves that place to the
// sign.
void NumericEditor::show_grouping() {
  const char grouping = grouping_character(picture_);
  bool digit_left = false;
  for (int i = 0; i < picture_.width; ++i) {
    if (picture_.is_digit_position(i)) digit_left = digit_left || text_[i] != ' ';
    if (picture_.positions[i].type == PositionClass::kGrouping) text_[i] = digit_left ? grouping : ' ';
  }
}

// Calculator mode starts at the units digit, where new digits enter; overwrite mode starts at the
// first digit.
void NumericEditor::home() { cursor_ = mode_ == Mode::kCalculator ? digits_[units_] : digits_.front(); }

void NumericEditor::restart() {
  text_ = entry_;
  negative_ = entry_negative_;
  mode_ = start_mode_;
  area_start_ = 0;
  // fresh_ is set again, so the next calculator digit clears the whole number once more, as on
  // entry.
  fresh_ = true;
  sign_ = 0;
  home();
}

bool NumericEditor::overwrite_digit(char d) {
  fresh_ = false;
  // A cursor resting on a literal (such as after a group was finished) moves on to the next digit
  // position first.
  if (cursor_ < picture_.width && !picture_.is_digit_position(cursor_))
    cursor_ = picture_.next_digit_position(cursor_);
  if (cursor_ < 0 || cursor_ >= picture_.width) {
    // cursor_ equal to the width marks "past the last digit". The false return makes key() beep.
    cursor_ = picture_.width;
    return false;  // past the last digit position
  }
  text_[cursor_] = d;
  const int next = picture_.next_digit_position(cursor_);
  // After the last digit position the cursor goes past the end, so the next digit is refused.
  cursor_ = next < 0 ? picture_.width : next;
  return true;
}

bool NumericEditor::calculator_digit(char d) {
  // The first digit of a new entry clears every digit and, through clear_digits(0), the sign.
  if (fresh_) clear_digits(0);
  fresh_ = false;
  // area_start_ can pass units_ only when finish_group has narrowed the area beyond the units.
  if (area_start_ > units_) return false;
  // The leftmost slot of the area is taken, so shifting would push a digit out. In "$      0.00",
  // typing 1 to 9 fills 123456. Then 7 and 8 go into the decimals and 9 beeps: "$123,456.78".
  if (digit_occupied(area_start_)) {
    // Every integer position is taken: the digit goes into the decimals.
    if (picture_.kind != PictureKind::kNumeric || picture_.decimals == 0) return false;
    mode_ = Mode::kOverwrite;
    cursor_ = picture_.next_digit_position(picture_.decimal_point_position);
    return overwrite_digit(d);
  }
  // Shifts by digit index rather than by text position, so literals between groups are skipped. "
  // 12" with '3' becomes "   123".
  for (int i = area_start_; i < units_; ++i) text_[digits_[i]] = text_[digits_[i + 1]];
  text_[digits_[units_]] = d;
  cursor_ = digits_[units_];
  return true;
}

bool NumericEditor::decimal_character() {
  if (picture_.kind != PictureKind::kNumeric || picture_.decimals == 0) return false;
  // Refused once the cursor is right of the decimal point, so a second "." beeps.
  if (cursor_ > picture_.decimal_point_position) return false;
  // Only a fresh calculator entry is cleared. In overwrite mode the existing digits stay and the
  // cursor jumps to the first decimal.
  if (fresh_ && mode_ == Mode::kCalculator) clear_digits(0);
  fresh_ = false;
  mode_ = Mode::kOverwrite;
  cursor_ = picture_.next_digit_position(picture_.decimal_point_position);
  return true;
}

bool NumericEditor::finish_group() {
  int group;
  int typed_from;
  int typed_to;  // digit indexes whose non-blank characters count as typed
  if (mode_ == Mode::kCalculator) {
    // In calculator mode the typed digits are those from the area start to the units. In overwrite
    // mode they are those of the cursor's group left of the cursor.
    if (area_start_ > units_) return false;
    group = group_of(area_start_);
    typed_from = area_start_;
    typed_to = units_;
  } else {
    if (cursor_ >= picture_.width) return false;
    const int at = digit_index_at(cursor_);
    group = group_of(at);
    typed_from = groups_[group].first;
    typed_to = at - 1;
  }
  // The last group (or no group) has nowhere to go next, so the key is refused.
  if (group < 0 || group + 1 >= static_cast<int>(groups_.size())) return false;
  // A literal typed as the first key clears the old number, so nothing counts as typed.
  if (fresh_) clear_digits(0);
  fresh_ = false;
  if (typed_from <= typed_to) {
    std::string typed;
    for (int i = typed_from; i <= typed_to; ++i)
      if (digit_occupied(i)) typed += text_[digits_[i]];
    const Group g = groups_[group];
    // The union of the typed range and the group is blanked, then the typed digits are written
    // right-aligned into the group.
    for (int i = std::min(typed_from, g.first); i <= std::max(typed_to, g.last); ++i) text_[digits_[i]] = ' ';
    const int size = g.last - g.first + 1;
    // Keeps the rightmost digits when more were typed than the group holds.
    if (static_cast<int>(typed.size()) > size) typed = typed.substr(typed.size() - size);
    // For date '1','/' in calculator mode, typed is "1" and group 0 is {0,1}. So '1' lands on
    // index 1, giving " 1/  /  ", and the area then starts at index 2.
    const int first = g.last - static_cast<int>(typed.size()) + 1;
    for (size_t k = 0; k < typed.size(); ++k) text_[digits_[first + static_cast<int>(k)]] = typed[k];
  }
  const int next = groups_[group + 1].first;
  // When the next group still lies within the calculator area, entry stays in calculator mode with
  // a narrower area. Otherwise the cursor moves to the next group's first digit in overwrite mode.
  if (mode_ == Mode::kCalculator && next <= units_) {
    area_start_ = next;
    cursor_ = digits_[units_];
  } else {
    mode_ = Mode::kOverwrite;
    cursor_ = digits_[next];
  }
  return true;
}

bool NumericEditor::backspace() {
  if (mode_ == Mode::kCalculator) {
    fresh_ = false;
    bool any = false;
    // Refused when the whole area is blank.
    for (int i = area_start_; i <= units_; ++i) any = any || digit_occupied(i);
    if (!any) return false;
    // Reverses calculator_digit: digits shift right by one index, the units digit is lost, and the
    // area start becomes blank. "   123" becomes "    12".
    for (int i = units_; i > area_start_; --i) text_[digits_[i]] = text_[digits_[i - 1]];
    text_[digits_[area_start_]] = ' ';
    return true;
  }
  // From past the end, Backspace goes to the last digit position. At the first digit there is no
  // previous position, so it is refused.
  const int previous = cursor_ >= picture_.width ? digits_.back() : picture_.previous_digit_position(cursor_);
  if (previous < 0) return false;
  fresh_ = false;
  cursor_ = previous;
  text_[previous] = ' ';
  return true;
}

EditResult NumericEditor::key(int code) {
  namespace k = keys;
  bool ok = true;
  const bool numeric = picture_.kind == PictureKind::kNumeric;
  const bool past_end = cursor_ >= picture_.width;
  if ((code >= '0' && code <= '9') || code == ' ' || code == k::kShiftSpace) {
    // A blank or Shift-Space enters 0. "1" then a blank gives "    10".
    const char d = (code >= '0' && code <= '9') ? static_cast<char>(code) : '0';
    ok = mode_ == Mode::kCalculator ? calculator_digit(d) : overwrite_digit(d);
  } else if (numeric && code == static_cast<unsigned char>(screen::decimal_character(picture_))) {
    ok = decimal_character();
  } else if (code < 128 && code > ' ' && code != '-' && code != '+' &&
             empty_template(picture_).find(static_cast<char>(code)) != std::string::npos &&
             code != currency_character(picture_)) {
    ok = finish_group();
  } else {
    switch (code) {
      case '-':
      case k::kKeypadMinus:
        // The sign keys end the field without the redraw below. sign() reports which key it was,
        // and only numeric pictures record it.
        if (numeric) sign_ = -1;
        return EditResult::kForward;
      case '+':
      case k::kKeypadPlus:
        if (numeric) sign_ = +1;
        return EditResult::kForward;
      case k::kEnter:
      case k::kDown:
        return EditResult::kForward;
      case k::kEsc:
        // The first Esc restores a changed field and editing goes on. An Esc with nothing changed
        // leaves.
        if (!changed()) return EditResult::kBack;
        restart();
        break;
      case k::kUp:
        text_ = entry_;
        return EditResult::kBack;
      case k::kLeft: {
        mode_ = Mode::kOverwrite;
        // Left from past the end goes to the last digit. At the first digit it is refused.
        const int previous = past_end ? digits_.back() : picture_.previous_digit_position(cursor_);
        ok = previous >= 0;
        if (ok) cursor_ = previous;
        break;
      }
      case k::kRight: {
        mode_ = Mode::kOverwrite;
        const int next = past_end ? -1 : picture_.next_digit_position(cursor_);
        ok = next >= 0;
        if (ok) cursor_ = next;
        break;
      }
      case k::kHome:
        home();
        break;
      case k::kEnd:
        mode_ = Mode::kOverwrite;
        cursor_ = digits_.back();
        break;
      case k::kIns:
        mode_ = mode_ == Mode::kCalculator ? Mode::kOverwrite : Mode::kCalculator;
        // Switching to calculator puts the cursor on the units, where digits enter.
        if (mode_ == Mode::kCalculator) cursor_ = digits_[units_];
        break;
      case k::kTab:
      case k::kShiftTab: {
        mode_ = Mode::kOverwrite;
        const int count = static_cast<int>(groups_.size());
        // From past the end the group counts as one beyond the last, so Shift-Tab reaches the last
        // group and Tab is refused.
        const int group = past_end ? count : group_of(digit_index_at(cursor_));
        const int to = code == k::kTab ? group + 1 : group - 1;
        ok = to >= 0 && to < count;
        if (ok) cursor_ = digits_[groups_[to].first];
        break;
      }
      case k::kBackspace:
        ok = backspace();
        break;
      case k::kCtrlHome:
        clear_digits(0);
        fresh_ = false;
        area_start_ = 0;
        home();
        break;
      case k::kCtrlEnd:
        fresh_ = false;
        // Past the end there is nothing to the right of the cursor, so nothing is cleared.
        if (!past_end) clear_digits(digit_index_at(cursor_));
        break;
      default:
        ok = false;
        break;
    }
  }
  // Refused keys beep but still return kContinue, so editing goes on.
  if (!ok) BEEP();
  // Grouping is drawn before the sign, so the sign's place is decided against the final digits.
  show_grouping();
  show_sign();
  return EditResult::kContinue;
}

}  // namespace screen
