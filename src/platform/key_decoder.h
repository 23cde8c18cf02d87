#pragma once
// Turns the bytes a terminal sends for key presses into key codes
// (platform/key_codes.h). It reads the families of escape sequences that
// xterm, VTE, kitty, tmux/screen, rxvt and the Linux console send: plain and
// application cursor and keypad modes (CSI A, SS3 A, CSI 1~, CSI 7~, SS3 k,
// CSI [A), modified keys (CSI 1;5H, CSI 5;5~, CSI 1;2P), the kitty keyboard
// protocol (CSI code;mods u) and xterm's modifyOtherKeys (CSI 27;mods;code~).
// Typed UTF-8 text becomes its code page 437 character where one exists,
// and kUnknownCharacter where none does. Sequences and key combinations
// without a key code are dropped.
//
// Bytes may arrive split across reads: an unfinished sequence waits for more
// bytes. When none come within the Esc wait, the caller says so with
// `timed_out`, and a lone Esc becomes the Esc key.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class KeyDecoder {
 public:
  static constexpr int kNeedMore = -1;  // no complete key in the buffer
  static constexpr int kBreak = -2;     // Ctrl-C arrived as a key sequence

  struct Options {
    // F2 stands for Ctrl-Enter and F3 for Ctrl-Esc, for terminals that
    // cannot send those two keys. The program uses neither F2 nor F3.
    bool fallback_keys = true;
  };

  KeyDecoder() = default;
  explicit KeyDecoder(Options options) : options_(options) {}

  void feed(std::string_view bytes);

  // The next key code, kBreak, or kNeedMore. With `timed_out` an unfinished
  // sequence is settled instead of waited for: a lone Esc is the Esc key,
  // Esc O is Alt-O, anything else is dropped.
  int next(bool timed_out = false);

  // True when bytes of an unfinished sequence are buffered.
  bool pending() const { return pos_ < buffer_.size(); }
  // How many bytes are buffered: never more than the longest sequence once
  // next() has returned kNeedMore.
  size_t pending_size() const { return buffer_.size() - pos_; }

  // The modifyOtherKeys level the terminal reported (its reply CSI > 4 ; n m
  // to the query CSI ? 4 m), or -1 when no reply came. The reply is taken
  // out of the input like any other sequence without a key.
  int reported_modify_other_keys() const { return reported_modify_other_keys_; }

 private:
  struct Parsed {
    enum Kind { kKey, kIncomplete } kind;
    size_t length;
    int key;  // key code, kBreak, or kNone
  };
  Parsed parse(std::string_view s, bool timed_out);
  Parsed parse_csi(std::string_view s);
  Parsed parse_ss3(std::string_view s, bool timed_out) const;
  int finish(int key) const;

  Options options_;
  std::string buffer_;
  size_t pos_ = 0;
  int reported_modify_other_keys_ = -1;
};

}  // namespace platform
