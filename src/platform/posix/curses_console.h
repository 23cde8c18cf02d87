#pragma once
// The real text display, keyboard and speaker: a terminal driven through
// ncursesw. The cell grid is drawn into an 80 x 25 pad and shown with
// pnoutrefresh/doupdate, so only changed cells are sent. Keys are read as
// bytes from the terminal and decoded by KeyDecoder (ncurses' own key
// decoding stays off). Needs a UTF-8 locale (falls back to C.UTF-8).
//
// The screen is drawn on standard output, or on the controlling terminal
// (/dev/tty) when standard output is redirected; keys are read from
// standard input, which must be a terminal. The constructor refuses (throws)
// without a terminal, or with one that cannot place the cursor (TERM=dumb).
//
// A terminal larger than 80 x 25 shows the screen at its top left; a
// smaller one shows one line asking for 80 x 25 until it is resized, then
// the screen is repainted. Keys typed meanwhile are dropped with a beep
// (Ctrl-C still sets the break flag). The terminal is restored when the
// console is destroyed, at exit(), on SIGTERM and SIGHUP, and after a crash
// signal; a kill also clears the screen, for terminals without an alternate
// screen.
//
// The cursor is a block in insert mode and an underline in overwrite mode,
// set with DECSCUSR where the terminal description has it (Ss); the
// terminal's default cursor is put back on exit.
//
// Ctrl-C stays the interrupt key (SIGINT, see PosixSignals); Ctrl-\, Ctrl-Z,
// Ctrl-V, Ctrl-O, Ctrl-S and Ctrl-Q arrive as keys. The console asks the
// terminal for unambiguous keys (kitty keyboard protocol flag 1 and xterm's
// modifyOtherKeys level 2) so that Ctrl-Enter and Ctrl-Esc can arrive, and
// undoes both on every exit path: the kitty flags are popped, and
// modifyOtherKeys goes back to the level the terminal reported when asked
// at start (xterm), or else to the terminal's configured level.

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/posix/terminal_colours.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace platform {

struct ConsoleOptions {
  Palette palette = Palette::kVga;
  bool silent = false;         // no terminal bell for beeps
  int esc_wait_ms = 30;        // how long a lone Esc waits for the rest of a sequence
  bool fallback_keys = true;   // F2 = Ctrl-Enter, F3 = Ctrl-Esc
  Signals* signals = nullptr;  // raised when Ctrl-C arrives as a key sequence
  // For measurements: write to this stream instead of the terminal, as a
  // terminal of this type and size, without reading the keyboard.
  std::FILE* output = nullptr;
  const char* term = nullptr;
  int rows = 0, columns = 0;
};

class CursesConsole : public Terminal, public Keyboard, public Speaker {
 public:
  // Takes over the terminal; throws std::runtime_error when it cannot.
  explicit CursesConsole(ConsoleOptions options = {});
  ~CursesConsole() override;
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  void show(const CellGrid& cells) override;
  void set_cursor(int row, int column, CursorShape shape) override;
  void hide_cursor() override;

  // Throws InputClosed on hang-up or end of input.
  int read_key() override;
  bool key_waiting() override;

  void beep(int frequency_hz, int duration_ms) override;

  // Puts the terminal back as it was; later calls do nothing.
  void restore();

 private:
  struct State;
  void start_curses();
  void set_up_colours();
  void install_signal_handlers();
  void read_available(int timeout_ms);
  void decode_ready(bool timed_out);
  void check_size();
  void repaint();
  void send_cursor_style();
  std::string undo_key_requests() const;
  void prepare_reset();
  std::unique_ptr<State> s_;
};

}  // namespace platform
