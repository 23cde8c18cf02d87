#include "platform/key_decoder.h"

#include <array>
#include <vector>

#include "platform/conventions.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace platform {
namespace {

using namespace keys;

constexpr int kNone = -3;  // a key without a code: dropped
constexpr size_t kMaxSequence = 48;

constexpr int kEsc_ = 0x1B;

// The keypad's decimal key, where the terminal reports it apart, types the
// local decimal character (a comma under a decimal comma).
int keypad_decimal() { return conventions().decimal; }

// Modifier bits of the sequences (parameter value minus 1). Caps Lock and
// Num Lock (64, 128) are ignored; Super, Hyper and Meta make a key without code.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

int modifier_bits(long parameter) {
  if (parameter < 1) return 0;
  return static_cast<int>((parameter - 1) & ~(64 | 128));
}

// A named key under modifiers: the codes for plain, Shift, Ctrl, Alt.
struct Variants {
  int plain, shift, ctrl, alt;
};

Variants variants_of(int key) {
  switch (key) {
    case kEsc:
      return {kEsc, kShiftEsc, kCtrlEsc, kNone};
    case kEnter:
      return {kEnter, kShiftEnter, kCtrlEnter, kNone};
    case kBackspace:
      return {kBackspace, kShiftBackspace, kCtrlBackspace, kNone};
    case kTab:
      return {kTab, kShiftTab, kNone, kNone};
    case kKeypadPlus:
      return {kKeypadPlus, kShiftKeypadPlus, kNone, kNone};
    case kKeypadMinus:
      return {kKeypadMinus, kShiftKeypadMinus, kNone, kNone};
    case kLeft:
      return {kLeft, kLeft, kCtrlLeft, kNone};
    case kRight:
      return {kRight, kRight, kCtrlRight, kNone};
    case kHome:
      return {kHome, kHome, kCtrlHome, kNone};
    case kEnd:
      return {kEnd, kEnd, kCtrlEnd, kNone};
    case kPgUp:
      return {kPgUp, kPgUp, kCtrlPgUp, kNone};
    case kPgDn:
      return {kPgDn, kPgDn, kCtrlPgDn, kNone};
    default:
      break;
  }
  if (key >= kF1 && key < kF1 + 10) {
    int n = key - kF1;
    return {key, kShiftF1 + n, kCtrlF1 + n, kAltF1 + n};
  }
  // Up, Down, Ins, Del, keypad *, F11, F12: Shift is ignored, others have no code.
  bool shift_same = key != kF11 && key != kF12;
  return {key, shift_same ? key : kNone, kNone, kNone};
}

int with_modifiers(int key, int mods) {
  Variants v = variants_of(key);
  switch (mods) {
    case 0:
      return v.plain;
    case kShift:
      return v.shift;
    case kCtrl:
      return v.ctrl;
    case kAlt:
      return v.alt;
    default:
      return kNone;
  }
}

// The key code of a typed character. The private-use area is no text: the
// kitty protocol numbers its functional keys there (a Shift pressed alone
// is 57441), which have no code.
int typed_character(char32_t u) {
  if (u < 0x20 || u == 0x7F || (u >= 0xE000 && u <= 0xF8FF)) return kNone;
  int c = unicode_to_cp437(u);
  return c < 0 ? kUnknownCharacter : c;
}

bool is_lower(char32_t u) { return u >= 'a' && u <= 'z'; }
bool is_upper(char32_t u) { return u >= 'A' && u <= 'Z'; }

// A key reported by its Unicode code point (kitty protocol, modifyOtherKeys).
int key_from_code_point(long code, int mods) {
  switch (code) {
    case 13:
      return with_modifiers(kEnter, mods);
    case 27:
      return with_modifiers(kEsc, mods);
    case 9:
      return with_modifiers(kTab, mods);
    case 8:
    case 127:
      return with_modifiers(kBackspace, mods);
    case 32:
      return mods == 0 ? ' ' : mods == kShift ? kShiftSpace : mods == kCtrl ? kCtrlSpace : kNone;
    default:
      break;
  }
  // The kitty protocol's keypad keys.
  if (code >= 57399 && code <= 57408) return mods & ~kShift ? kNone : '0' + static_cast<int>(code - 57399);
  static constexpr std::array<int, 19> kKeypad = {
      '.', '/',   kKeypadStar, kKeypadMinus, kKeypadPlus, kEnter, '=',  ',',  kLeft, kRight,
      kUp, kDown, kPgUp,       kPgDn,        kHome,       kEnd,   kIns, kDel, kNone};
  if (code >= 57409 && code <= 57427) {
    int k = code == 57409 ? keypad_decimal() : kKeypad[code - 57409];
    if (k < 256) return k == kNone || mods & ~kShift ? kNone : k;
    return with_modifiers(k, mods);
  }
  if (code < 0x20 || code > 0x10FFFF) return kNone;
  auto u = static_cast<char32_t>(code);
  switch (mods) {
    case 0:
      return typed_character(u);
    case kShift:
      return typed_character(is_lower(u) ? u - 32 : u);
    case kCtrl:
    case kCtrl | kShift:
      if (u == 'c' || u == 'C') return KeyDecoder::kBreak;
      if (is_lower(u)) return ctrl(static_cast<char>(u - 32));
      if (is_upper(u)) return ctrl(static_cast<char>(u));
      return u == '\\' ? kCtrlBackslash : kNone;
    case kAlt:
    case kAlt | kShift:
      if (is_lower(u)) return alt(static_cast<char>(u - 32));
      if (is_upper(u)) return alt(static_cast<char>(u));
      if (u >= '0' && u <= '9') return alt_digit(static_cast<int>(u - '0'));
      return kNone;
    default:
      return kNone;
  }
}

// The named key of CSI n ~ (xterm, VTE, tmux, Linux console, rxvt).
int tilde_key(long n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kF1 + static_cast<int>(n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kF1 + 5 + static_cast<int>(n - 17);
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return kNone;
  }
}

// The named key of a cursor-key final byte, or kNone.
int cursor_key(char f) {
  switch (f) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF1 + 1;
    case 'R':
      return kF1 + 2;
    case 'S':
      return kF1 + 3;
    default:
      return kNone;
  }
}

// Parameters of a sequence: numbers separated by ';', each with ':' parts.
struct Parameters {
  std::vector<std::vector<long>> values;
  long get(size_t i, size_t part = 0, long fallback = 0) const {
    if (i >= values.size() || part >= values[i].size() || values[i][part] < 0) return fallback;
    return values[i][part];
  }
};

Parameters parse_parameters(std::string_view p) {
  Parameters result;
  result.values.emplace_back(1, -1);
  for (char c : p) {
    auto& field = result.values.back();
    if (c == ';') {
      result.values.emplace_back(1, -1);
    } else if (c == ':') {
      field.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      long& v = field.back();
      if (v < 0) v = 0;
      if (v < 100000000) v = v * 10 + (c - '0');
    }
  }
  return result;
}

// Length of a UTF-8 sequence from its lead byte, 0 when it is no lead byte.
size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

int control_key(unsigned char b) {
  switch (b) {
    case 0x00:
      return kCtrlSpace;
    case 0x03:
      return KeyDecoder::kBreak;
    case 0x08:
      return kCtrlBackspace;
    case 0x09:
      return kTab;
    case 0x0D:
      return kEnter;
    case 0x1C:
      return kCtrlBackslash;
    case 0x7F:
      return kBackspace;
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1A) return ctrl(static_cast<char>('A' + b - 1));
  return kNone;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  if (pos_ > 0 && pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  }
  buffer_.append(bytes);
}

int KeyDecoder::finish(int key) const {
  if (options_.fallback_keys) {
    if (key == kF1 + 1) return kCtrlEnter;
    if (key == kF1 + 2) return kCtrlEsc;
  }
  return key;
}

int KeyDecoder::next(bool timed_out) {
  while (pos_ < buffer_.size()) {
    std::string_view rest(buffer_.data() + pos_, buffer_.size() - pos_);
    Parsed p = parse(rest, timed_out);
    if (p.kind == Parsed::kIncomplete) {
      if (!timed_out) return kNeedMore;
      pos_ += rest.size();  // an unfinished sequence nobody completes: dropped
      break;
    }
    pos_ += p.length;
    if (p.key != kNone) {
      if (pos_ == buffer_.size()) {
        buffer_.clear();
        pos_ = 0;
      }
      return p.key == kBreak ? kBreak : finish(p.key);
    }
  }
  buffer_.clear();
  pos_ = 0;
  return kNeedMore;
}

KeyDecoder::Parsed KeyDecoder::parse(std::string_view s, bool timed_out) {
  auto b = static_cast<unsigned char>(s[0]);
  if (b == kEsc_) {
    if (s.size() == 1) return timed_out ? Parsed{Parsed::kKey, 1, kEsc} : Parsed{Parsed::kIncomplete, 0, 0};
    auto c = static_cast<unsigned char>(s[1]);
    if (c == '[') return parse_csi(s);
    if (c == 'O') return parse_ss3(s, timed_out);
    // Esc before Esc or Ctrl-C: the first Esc is a key of its own.
    if (c == kEsc_ || c == 0x03) return {Parsed::kKey, 1, kEsc};
    if (c >= 0x20 && c < 0x7F) return {Parsed::kKey, 2, key_from_code_point(c, kAlt)};
    if (c >= 0x80) return {Parsed::kKey, 1, kNone};  // Alt with non-ASCII text: the text stays
    return {Parsed::kKey, 2, kNone};                 // Alt with a control key
  }
  if (b < 0x20 || b == 0x7F) return {Parsed::kKey, 1, control_key(b)};
  if (b < 0x80) return {Parsed::kKey, 1, b};
  size_t n = utf8_length(b);
  if (n == 0) return {Parsed::kKey, 1, kNone};
  for (size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return {Parsed::kIncomplete, 0, 0};
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return {Parsed::kKey, i, kNone};
  }
  char32_t u = b & (0xFF >> (n + 1));
  for (size_t i = 1; i < n; ++i) u = (u << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return {Parsed::kKey, n, typed_character(u)};
}

KeyDecoder::Parsed KeyDecoder::parse_csi(std::string_view s) {
  // s starts with ESC [.
  if (s.size() < 3) return {Parsed::kIncomplete, 0, 0};
  if (s[2] == '[') {  // Linux console F1-F5: CSI [ A .. CSI [ E
    if (s.size() < 4) return {Parsed::kIncomplete, 0, 0};
    int key = s[3] >= 'A' && s[3] <= 'E' ? kF1 + (s[3] - 'A') : kNone;
    return {Parsed::kKey, 4, key};
  }
  size_t i = 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  size_t params_end = i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  if (i >= s.size()) {
    if (i >= kMaxSequence) return {Parsed::kKey, i, kNone};
    return {Parsed::kIncomplete, 0, 0};
  }
  auto f = static_cast<unsigned char>(s[i]);
  if (f < 0x40 || f > 0x7E) return {Parsed::kKey, i, kNone};  // broken off: drop what came before
  size_t length = i + 1;
  std::string_view raw = s.substr(2, params_end - 2);
  if (params_end == i && f == 'm' && raw.starts_with(">")) {
    // The reply to the modifyOtherKeys query: CSI > 4 ; level m.
    Parameters reply = parse_parameters(raw.substr(1));
    if (reply.get(0) == 4) reported_modify_other_keys_ = static_cast<int>(reply.get(1));
    return {Parsed::kKey, length, kNone};
  }
  if (params_end != i || (!raw.empty() && raw[0] >= 0x3C))
    return {Parsed::kKey, length, kNone};  // replies, private
  Parameters p = parse_parameters(raw);
  int mods = modifier_bits(p.get(1, 0, 1));
  int key = kNone;
  switch (f) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F':
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      key = with_modifiers(cursor_key(static_cast<char>(f)), mods);
      break;
    case 'Z':
      key = mods == 0 || mods == kShift ? kShiftTab : kNone;
      break;
    case 'u': {
      if (p.get(1, 1, 1) == 3) break;  // a key release
      key = key_from_code_point(p.get(0), mods);
      break;
    }
    case '~': {
      long n = p.get(0);
      if (n == 27) {
        key = key_from_code_point(p.get(2), mods);
      } else {
        int named = tilde_key(n);
        if (named != kNone) key = with_modifiers(named, mods);
      }
      break;
    }
    case '^':
    case '$':
    case '@': {  // rxvt: Ctrl, Shift, Ctrl-Shift
      int named = tilde_key(p.get(0));
      int m = f == '^' ? kCtrl : f == '$' ? kShift : kCtrl | kShift;
      if (named != kNone) key = with_modifiers(named, m);
      break;
    }
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift with a cursor key
      key = cursor_key(static_cast<char>(f - 'a' + 'A'));
      break;
    default:
      break;
  }
  return {Parsed::kKey, length, key};
}

KeyDecoder::Parsed KeyDecoder::parse_ss3(std::string_view s, bool timed_out) const {
  // s starts with ESC O.
  if (s.size() < 3) {
    return timed_out ? Parsed{Parsed::kKey, 2, alt('O')} : Parsed{Parsed::kIncomplete, 0, 0};
  }
  size_t i = 2;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  if (i >= s.size()) {
    if (i >= kMaxSequence) return {Parsed::kKey, i, kNone};
    return {Parsed::kIncomplete, 0, 0};
  }
  auto f = static_cast<unsigned char>(s[i]);
  if (f < 0x40 || f > 0x7E) return {Parsed::kKey, i, kNone};
  Parameters p = parse_parameters(s.substr(2, i - 2));
  // Old xterm sends SS3 5 P, newer SS3 1;5 P: the modifier is the last number.
  int mods = modifier_bits(p.values.size() > 1 ? p.get(1, 0, 1) : p.get(0, 0, 1));
  size_t length = i + 1;
  int key = kNone;
  switch (f) {
    case 'j':
      key = with_modifiers(kKeypadStar, mods);
      break;
    case 'k':
      key = with_modifiers(kKeypadPlus, mods);
      break;
    case 'm':
      key = with_modifiers(kKeypadMinus, mods);
      break;
    case 'M':
      key = with_modifiers(kEnter, mods);
      break;
    case 'o':
      key = mods == 0 ? '/' : kNone;
      break;
    case 'n':
      key = mods == 0 ? keypad_decimal() : kNone;
      break;
    case 'X':
      key = mods == 0 ? '=' : kNone;
      break;
    case 'l':
      key = mods == 0 ? ',' : kNone;
      break;
    case 'a':
      key = kNone;
      break;  // rxvt Ctrl-Up, Ctrl-Down: no code
    case 'b':
      key = kNone;
      break;
    case 'c':
      key = kCtrlRight;
      break;
    case 'd':
      key = kCtrlLeft;
      break;
    default:
      if (f >= 'p' && f <= 'y') {
        key = mods == 0 ? '0' + (f - 'p') : kNone;
      } else {
        key = with_modifiers(cursor_key(static_cast<char>(f)), mods);
      }
  }
  return {Parsed::kKey, length, key};
}

}  // namespace platform
