#pragma once
// The screen layer's operations on screen definitions (screen/screen_def.h):
// opening and closing screens, running their fields, and the shared state
// LAST_KEY, CURRENT_FIELD, CHOSEN_ITEM and the trapped keys.
//
// A procedure with a screen holds the guard that OPEN_SCREEN returns; when
// the procedure returns, the guard closes the screen and puts back the
// cells that lay under its window:
//
//   void LOCATIONS() {
//     auto screen = screen::OPEN_SCREEN(kLocationsMenu);
//     screen::HIDE_CURSOR();
//     for (;;) {
//       screen::TRAP_KEYS();
//       screen::TRAP_KEYS(keys::kCtrlEsc);
//       ...
//       screen::ACCEPT();
//       ...
//     }
//   }
//
// All operations work on the current screen, the most recently opened one
// that is still open.

#include <string_view>

#include "screen/screen_def.h"
#include "screen/screen_state.h"

namespace screen {

struct ScreenModel;

// Closes its screen when it goes out of scope. It cannot be copied or
// moved: it lives in the procedure that opened the screen.
class [[nodiscard]] ScreenGuard {
 public:
  ~ScreenGuard();
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

 private:
  friend ScreenGuard OPEN_SCREEN(const ScreenDef& def);
  explicit ScreenGuard(int depth) : depth_(depth) {}
  int depth_;  // stack depth of the screen it closes
};

// Places and draws the window, pushes it on the screen stack and selects
// field 1; CURRENT_FIELD = 0 and LAST_KEY = 0. Memory for the cells under
// the window running out stops the program with 8.
ScreenGuard OPEN_SCREEN(const ScreenDef& def);

// Runs the fields from the selected one until one completes or a trapped
// key is pressed; sets CURRENT_FIELD and LAST_KEY. With no screen open the
// program stops with 58 "NO OPEN SCREEN".
void ACCEPT();

int LAST_KEY();
int CURRENT_FIELD();
// The 1-based menu item chosen by the last menu field, 0 for no choice.
int CHOSEN_ITEM();

// The next ACCEPT starts at field n; a number outside the fields selects
// none, and the next ACCEPT starts at field 1.
void SELECT_FIELD(int n);
// The next ACCEPT starts again at the field where this screen's last ACCEPT
// stopped (a procedure called in between does not change it).
struct CurrentFieldTag {};
inline constexpr CurrentFieldTag kCurrent{};
void SELECT_FIELD(CurrentFieldTag);

// The trapped keys: cleared, or one more key or inclusive range. At most
// 16 entries; further ones are dropped.
void TRAP_KEYS();
void TRAP_KEYS(int key);
void TRAP_KEYS(int low, int high);

// Hands a key back: the next field that reads a key gets this one before
// any key of the keyboard (one key; a second push replaces it). A table
// uses it to let its list field act on a key the table looked at first.
void PUSH_KEY(int key);

// Fields first..last (both omitted: all). DISPLAY_FIELDS shows each entry
// field's variable again, UPDATE_FIELDS stores what each entry field shows
// into its variable, ERASE_FIELDS blanks the fields and clears their
// variables.
void DISPLAY_FIELDS(int first = 0, int last = 0);
void UPDATE_FIELDS(int first = 0, int last = 0);
void ERASE_FIELDS(int first = 0, int last = 0);

// The first entry field among first..last (both omitted: all) whose text
// its picture refuses (a date that does not exist, see is_refused_date), or
// 0. A form asks before it stores every field at once (Ctrl-Enter), which
// would take such a date as no date.
int REFUSED_FIELD(int first = 0, int last = 0);

// Window row and column of field n (of its first instance), its height in
// rows, and the number of fields of the current screen (0 with none open).
// FIELD_ROW, FIELD_COL and FIELD_HEIGHT give 0 for a field that does not exist.
int FIELD_ROW(int n);
int FIELD_COL(int n);
int FIELD_HEIGHT(int n);
int FIELD_COUNT();

// Assigns slot n (StringSlot or DisplaySlot, numbered 1.. in item order) of
// the current screen and shows it. A StringSlot shows the text cut or padded
// to its length, a DisplaySlot the value through its picture. In a
// RepeatGroup the instance is the group's index variable (row BAR_INDEX of
// a table); assign_slot_at names it.
void assign_slot(int n, std::string_view text);
void assign_slot(int n, double value);
void assign_slot_at(int n, int instance, std::string_view text);
void assign_slot_at(int n, int instance, double value);

// The break check of the key wait: before ACCEPT reads a key it polls the
// break flag (platform::poll_break) and, when the flag was set, calls the
// handler. No handler is installed at start; the flag is then left alone.
using BreakHandler = void (*)();
BreakHandler set_break_handler(BreakHandler handler);  // returns the previous one

// Whether the text editor is in insert mode (off at program start; Ins
// toggles it and it stays for later fields).
bool insert_mode();

// The screen layer as a run starts, in the state and model in use: blank
// cells, no screens open, LAST_KEY 0, no trapped keys, overwrite mode, no
// break handler. Registered with platform::reset_run_state().
void reset_state();

// A fresh screen state and screen layer for the lifetime of the scope
// (tests): no screens open, LAST_KEY 0, no trapped keys, overwrite mode.
class ScreenScope {
 public:
  ScreenScope();
  ~ScreenScope();
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  ScreenStateScope state_;
  ScreenModel* fresh_;
  ScreenModel* previous_;
};

}  // namespace screen
