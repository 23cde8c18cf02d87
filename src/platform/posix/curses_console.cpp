#include "platform/posix/curses_console.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/conventions.h"
#include "platform/posix/terminal_description.h"

namespace platform {
namespace {

constexpr const char* kTooSmall = "Please make the terminal at least 80 x 25";

// DECSCUSR: the shapes of the cursor in insert mode (and the calculator) and
// in overwrite mode, both blinking like a PC text cursor, and the terminal's
// own default, put back on exit.
constexpr int kBlockCursorStyle = 1;
constexpr int kUnderlineCursorStyle = 3;
constexpr const char* kDefaultCursorStyle = "\x1b[0 q";

// What the signal handlers and exit handler need to put the terminal back:
// prepared at start-up, written with write(2) only.
struct RestoreData {
  volatile std::sig_atomic_t active = 0;
  char reset[512] = {};
  size_t reset_length = 0;
  int output_fd = -1;
  int input_fd = -1;
  bool have_termios = false;
  struct termios saved {};
  int wake_pipe[2] = {-1, -1};
};
RestoreData restore_data;

void restore_from_handler() {
  if (!restore_data.active) return;
  restore_data.active = 0;
  if (restore_data.reset_length > 0) {
    ssize_t ignored = write(restore_data.output_fd, restore_data.reset, restore_data.reset_length);
    (void)ignored;
  }
  if (restore_data.have_termios) tcsetattr(restore_data.input_fd, TCSANOW, &restore_data.saved);
}

void on_fatal_signal(int sig) {
  restore_from_handler();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void on_window_change(int) {
  int saved_errno = errno;
  if (restore_data.wake_pipe[1] >= 0) {
    ssize_t ignored = write(restore_data.wake_pipe[1], "w", 1);
    (void)ignored;
  }
  errno = saved_errno;
}

void at_exit_restore() { restore_from_handler(); }

const char* capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? "" : s;
}

void ensure_utf8_locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
  }
}

// The stream the screen is drawn on: standard output when it is a terminal,
// otherwise the controlling terminal (so that `inventory >log 2>&1` still
// shows its screen). The keyboard is standard input, which must be a
// terminal. Throws std::runtime_error when there is no terminal to use.
std::FILE* terminal_output(bool& owned) {
  owned = false;
  if (!isatty(STDIN_FILENO))
    throw std::runtime_error("standard input is not a terminal; the program reads its keys from one");
  if (isatty(STDOUT_FILENO)) return stdout;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::FILE* tty = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!tty) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("standard output is not a terminal and there is no controlling terminal");
  }
  owned = true;
  return tty;
}

// Ctrl-\, Ctrl-Z, Ctrl-V, Ctrl-O reach the program as keys, and so do
// Ctrl-S and Ctrl-Q without flow control; Ctrl-C stays SIGINT.
void free_control_keys(int in_fd) {
  struct termios t {};
  tcgetattr(in_fd, &t);
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  t.c_cc[VLNEXT] = _POSIX_VDISABLE;
  t.c_cc[VDISCARD] = _POSIX_VDISABLE;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON);
  t.c_lflag |= ISIG;
  tcsetattr(in_fd, TCSANOW, &t);
  def_prog_mode();
}

long now_ms() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

}  // namespace

struct CursesConsole::State {
  ConsoleOptions options;
  SCREEN* screen = nullptr;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  bool owns_out = false;  // out is the controlling terminal, opened here
  WINDOW* pad = nullptr;
  ColourDepth depth = ColourDepth::kNone;
  CellGrid shown{};
  bool painted = false;  // the pad holds a full grid
  bool too_small = false;
  bool reads_keys = true;
  bool cursor_visible = false;
  int cursor_row = 0, cursor_column = 0;
  CursorShape cursor_shape = CursorShape::kUnderline;
  std::string cursor_style;  // DECSCUSR with %p1 (terminfo Ss); empty: curs_set only
  int style_sent = -1;       // the DECSCUSR number last sent
  KeyDecoder decoder;
  std::deque<int> ready;
  long last_byte_ms = 0;
  struct sigaction old_term {
  }, old_hup{}, old_winch{};
  bool restored = false;
  bool asks_for_keys = false;  // the kitty protocol and modifyOtherKeys were asked for
  int modify_other_keys = -1;  // the level before, as the terminal reported it; -1: unknown
};

CursesConsole::CursesConsole(ConsoleOptions options) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.options = options;
  s.decoder = KeyDecoder({.fallback_keys = options.fallback_keys});
  s.reads_keys = options.output == nullptr;
  s.out = options.output ? options.output : stdout;
  s.in = stdin;
  if (s.reads_keys) {
    s.out = terminal_output(s.owns_out);
  }
  ensure_utf8_locale();

  const int in_fd = fileno(s.in);
  restore_data.input_fd = in_fd;
  restore_data.output_fd = fileno(s.out);
  restore_data.have_termios = s.reads_keys && tcgetattr(in_fd, &restore_data.saved) == 0;

  start_curses();
  set_up_colours();
  s.pad = newpad(kScreenRows, kScreenColumns);
  if (restore_data.have_termios) free_control_keys(in_fd);

  // The kitty keyboard protocol and modifyOtherKeys are asked for except on
  // the Linux console, which would read the requests as other commands. The
  // modifyOtherKeys level in force is asked first (xterm answers), so that
  // it can be put back on exit.
  const char* term_name = termname();
  s.asks_for_keys = !(term_name && std::strncmp(term_name, "linux", 5) == 0);
  std::string enable = capability("smkx");
  if (s.asks_for_keys) enable += "\x1b[?4m\x1b[>1u\x1b[>4;2m";
  s.cursor_style = capability("Ss");
  prepare_reset();
  install_signal_handlers();

  // The first refresh clears the screen; the requests follow it directly,
  // since ncurses would undo a keypad request passed through it.
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  std::fputs(enable.c_str(), s.out);
  std::fflush(s.out);
  check_size();
}

// Starts ncurses on the terminal in raw-key mode, or throws when the
// terminal cannot show a full screen.
void CursesConsole::start_curses() {
  State& s = *s_;
  const ConsoleOptions& options = s.options;
  if (options.rows > 0 && options.columns > 0) {
    use_env(TRUE);
    setenv("LINES", std::to_string(options.rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(options.columns).c_str(), 1);
  }
  // A terminal without cursor addressing (TERM=dumb) cannot show a screen;
  // its description is read first, so that nothing is sent to it.
  if (can_place_cursor(options.term, fileno(s.out)) == false) {
    if (s.owns_out) std::fclose(s.out);
    const char* type = options.term ? options.term : std::getenv("TERM");
    throw std::runtime_error("the terminal type '" + std::string(type ? type : "") +
                             "' cannot show a full screen");
  }
  s.screen = newterm(options.term, s.out, s.in);
  if (!s.screen) {
    if (s.owns_out) std::fclose(s.out);
    throw std::runtime_error("cannot start the terminal (is TERM set?)");
  }
  set_term(s.screen);
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  curs_set(0);
}

// Picks the colour depth the terminal offers and defines a colour pair for
// each of the 128 attributes (eight colours: the pairs that can be told
// apart).
void CursesConsole::set_up_colours() {
  State& s = *s_;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 256 && COLOR_PAIRS >= 129) {
      s.depth = ColourDepth::k256;
    } else if (COLORS >= 16 && COLOR_PAIRS >= 129) {
      s.depth = ColourDepth::k16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      s.depth = ColourDepth::k8;
    }
  }
  if (s.depth == ColourDepth::k8) {
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        int pair = eight_colour_pair(fg, bg);
        if (pair > 0) init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  } else if (s.depth != ColourDepth::kNone) {
    for (int a = 0; a < 128; ++a) {
      init_pair(static_cast<short>(colour_pair(static_cast<uint8_t>(a), s.depth)),
                static_cast<short>(terminal_colour(a & 15, s.depth, s.options.palette)),
                static_cast<short>(terminal_colour((a >> 4) & 7, s.depth, s.options.palette)));
    }
  }
}

// Hang-up, termination and the fatal signals restore the terminal; a window
// change is noted; a pipe wakes the key wait. The exit hook restores too.
void CursesConsole::install_signal_handlers() {
  State& s = *s_;
  if (s.reads_keys && restore_data.wake_pipe[0] < 0 && pipe(restore_data.wake_pipe) == 0) {
    fcntl(restore_data.wake_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(restore_data.wake_pipe[1], F_SETFL, O_NONBLOCK);
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_fatal_signal;
  sigaction(SIGTERM, &action, &s.old_term);
  sigaction(SIGHUP, &action, &s.old_hup);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &action, nullptr);
  action.sa_handler = on_window_change;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &s.old_winch);
  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit(at_exit_restore);
    exit_hook = true;
  }
  restore_data.active = 1;
}

CursesConsole::~CursesConsole() { restore(); }

// Undoes the requests for unambiguous keys: pops the kitty keyboard flags
// and puts modifyOtherKeys back to the level the terminal reported, or,
// without a report, to the terminal's configured level (CSI > 4 m).
std::string CursesConsole::undo_key_requests() const {
  const State& s = *s_;
  if (!s.asks_for_keys) return "";
  if (s.modify_other_keys < 0) return "\x1b[<u\x1b[>4m";
  return "\x1b[<u\x1b[>4;" + std::to_string(s.modify_other_keys) + "m";
}

// The bytes the signal handlers write to put the terminal back.
void CursesConsole::prepare_reset() {
  State& s = *s_;
  std::string reset = "\x1b[0m" + undo_key_requests();
  if (!s.cursor_style.empty()) reset += kDefaultCursorStyle;
  reset += capability("rmkx");
  reset += capability("cnorm");
  // Where there is no alternate screen (the Linux console, GNU screen with
  // altscreen off) the screen would stay behind after a kill: clear it and
  // home the cursor first. Where there is one, this clears only it.
  reset += capability("clear");
  reset += capability("rmcup");
  const std::sig_atomic_t was_active = restore_data.active;
  restore_data.active = 0;
  std::strncpy(restore_data.reset, reset.c_str(), sizeof restore_data.reset - 1);
  restore_data.reset_length = std::strlen(restore_data.reset);
  restore_data.active = was_active;
}

void CursesConsole::restore() {
  State& s = *s_;
  if (s.restored) return;
  s.restored = true;
  restore_data.active = 0;
  std::fputs(undo_key_requests().c_str(), s.out);
  if (s.style_sent >= 0) std::fputs(kDefaultCursorStyle, s.out);
  std::fputs(capability("rmkx"), s.out);
  std::fflush(s.out);
  curs_set(1);
  endwin();
  sigaction(SIGTERM, &s.old_term, nullptr);
  sigaction(SIGHUP, &s.old_hup, nullptr);
  sigaction(SIGWINCH, &s.old_winch, nullptr);
  if (s.pad) delwin(s.pad);
  delscreen(s.screen);
  if (restore_data.have_termios) tcsetattr(restore_data.input_fd, TCSANOW, &restore_data.saved);
  if (s.owns_out) {
    std::fclose(s.out);
    s.out = nullptr;
  }
}

void CursesConsole::check_size() {
  State& s = *s_;
  int rows = s.options.rows, columns = s.options.columns;
  struct winsize ws {};
  if (rows <= 0 && ioctl(fileno(s.out), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) {
    rows = ws.ws_row;
    columns = ws.ws_col;
  }
  if (rows > 0 && columns > 0 && (rows != LINES || columns != COLS)) resizeterm(rows, columns);
  bool small = LINES < kScreenRows || COLS < kScreenColumns;
  if (small) {
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, kTooSmall, COLS);
    wnoutrefresh(stdscr);
    doupdate();
  } else if (s.too_small || s.painted) {
    s.too_small = false;
    repaint();
  }
  s.too_small = small;
}

void CursesConsole::repaint() {
  State& s = *s_;
  if (s.too_small) return;
  werase(stdscr);
  wnoutrefresh(stdscr);
  touchwin(s.pad);
  if (s.cursor_visible) wmove(s.pad, s.cursor_row, s.cursor_column);
  pnoutrefresh(s.pad, 0, 0, 0, 0, kScreenRows - 1, kScreenColumns - 1);
  doupdate();
  if (s.cursor_visible) send_cursor_style();
}

void CursesConsole::show(const CellGrid& cells) {
  State& s = *s_;
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    if (s.painted && cells[i] == s.shown[i]) continue;
    uint8_t a = cells[i].attribute;
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (a & 0x80) attrs |= A_BLINK;
    switch (s.depth) {
      case ColourDepth::kNone:
        if (((a >> 4) & 7) >= 4) attrs |= A_REVERSE;
        if (a & 0x08) attrs |= A_BOLD;
        break;
      case ColourDepth::k8: {
        EightColours c = eight_colours(a, cells[i].character);
        if (c.bold) attrs |= A_BOLD;
        pair = static_cast<short>(eight_colour_pair(c.foreground, c.background));
        break;
      }
      default:
        pair = static_cast<short>(colour_pair(a, s.depth));
    }
    wchar_t text[2] = {static_cast<wchar_t>(shown_character(cells[i].character)), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(s.pad, i / kScreenColumns, i % kScreenColumns, &cc);
  }
  s.shown = cells;
  s.painted = true;
  if (s.too_small) return;
  if (s.cursor_visible) wmove(s.pad, s.cursor_row, s.cursor_column);
  pnoutrefresh(s.pad, 0, 0, 0, 0, kScreenRows - 1, kScreenColumns - 1);
  doupdate();
}

void CursesConsole::set_cursor(int row, int column, CursorShape shape) {
  State& s = *s_;
  s.cursor_visible = true;
  s.cursor_row = row;
  s.cursor_column = column;
  s.cursor_shape = shape;
  if (s.cursor_style.empty()) {
    // Without DECSCUSR the very visible cursor is the block where there is
    // one (the Linux console).
    curs_set(shape == CursorShape::kBlock ? 2 : 1);
  } else {
    curs_set(1);
  }
  if (s.too_small) return;
  wmove(s.pad, row, column);
  pnoutrefresh(s.pad, 0, 0, 0, 0, kScreenRows - 1, kScreenColumns - 1);
  doupdate();
  send_cursor_style();
}

// Sends the cursor's shape when it differs from the one last sent.
void CursesConsole::send_cursor_style() {
  State& s = *s_;
  if (s.cursor_style.empty()) return;
  const int style = s.cursor_shape == CursorShape::kBlock ? kBlockCursorStyle : kUnderlineCursorStyle;
  if (style == s.style_sent) return;
  s.style_sent = style;
  std::fputs(tiparm(s.cursor_style.c_str(), style), s.out);
  std::fflush(s.out);
}

void CursesConsole::hide_cursor() {
  s_->cursor_visible = false;
  curs_set(0);
  doupdate();
}

void CursesConsole::beep(int, int duration_ms) {
  if (s_->options.silent || duration_ms <= 0) return;
  ::beep();
}

// Moves the keys the decoder has complete to the ready queue. While the
// screen cannot be shown (the terminal is too small) a key is dropped with
// a beep: the operator cannot see what it would do. A break still counts.
void CursesConsole::decode_ready(bool timed_out) {
  State& s = *s_;
  for (int k; (k = s.decoder.next(timed_out)) != KeyDecoder::kNeedMore;) {
    if (k == KeyDecoder::kBreak) {
      if (s.options.signals) s.options.signals->raise_break();
    } else if (s.too_small) {
      beep(150, 160);
    } else {
      s.ready.push_back(k);
    }
  }
  if (s.decoder.reported_modify_other_keys() != s.modify_other_keys) {
    s.modify_other_keys = s.decoder.reported_modify_other_keys();
    prepare_reset();
  }
}

// Waits up to timeout_ms (-1: without limit) for input and feeds what came
// to the decoder. Handles window-size changes on the way. Throws InputClosed
// at end of input.
void CursesConsole::read_available(int timeout_ms) {
  State& s = *s_;
  struct pollfd fds[2] = {{fileno(s.in), POLLIN, 0}, {restore_data.wake_pipe[0], POLLIN, 0}};
  int n = poll(fds, restore_data.wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
  if (n < 0) {
    if (errno == EINTR) return;
    throw InputClosed{};
  }
  // Keys are decoded as they arrive, before a size change is looked at, so
  // that a key pressed while the screen was hidden is dropped even when the
  // terminal grows back in the same moment.
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char bytes[256];
    ssize_t got = read(fileno(s.in), bytes, sizeof bytes);
    if (got <= 0) {
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
      throw InputClosed{};
    }
    s.decoder.feed(std::string_view(bytes, static_cast<size_t>(got)));
    s.last_byte_ms = now_ms();
    decode_ready(false);
  }
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(restore_data.wake_pipe[0], drain, sizeof drain) > 0) {
    }
    check_size();
  }
}

int CursesConsole::read_key() {
  State& s = *s_;
  if (!s.reads_keys) throw InputClosed{};
  for (;;) {
    decode_ready(false);
    if (!s.ready.empty()) {
      int k = s.ready.front();
      s.ready.pop_front();
      return k;
    }
    if (s.decoder.pending()) {
      long waited = now_ms() - s.last_byte_ms;
      if (waited >= s.options.esc_wait_ms) {
        decode_ready(true);
        continue;
      }
      read_available(static_cast<int>(s.options.esc_wait_ms - waited));
    } else {
      read_available(-1);
    }
  }
}

bool CursesConsole::key_waiting() {
  State& s = *s_;
  if (!s.reads_keys) return false;
  try {
    read_available(0);
  } catch (const InputClosed&) {
    return true;  // the next read_key() reports the end
  }
  decode_ready(s.decoder.pending() && now_ms() - s.last_byte_ms >= s.options.esc_wait_ms);
  return !s.ready.empty();
}

}  // namespace platform
