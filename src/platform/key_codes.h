#pragma once
// Key codes: 16-bit numbers delivered for each key press. A printable
// character is its code page 437 character code (32-126 and 128-255, case
// kept); every other key has a code of its own below.

namespace platform::keys {

constexpr int kEsc = 256;
constexpr int kEnter = 257;  // also keypad Enter
constexpr int kBackspace = 258;
constexpr int kTab = 259;
constexpr int kKeypadStar = 260;
constexpr int kHome = 261;
constexpr int kUp = 262;
constexpr int kPgUp = 263;
constexpr int kKeypadMinus = 264;
constexpr int kLeft = 265;
constexpr int kRight = 266;
constexpr int kKeypadPlus = 267;
constexpr int kEnd = 268;
constexpr int kDown = 269;
constexpr int kPgDn = 270;
constexpr int kIns = 271;
constexpr int kDel = 272;
constexpr int kShiftEsc = 273;
constexpr int kShiftEnter = 274;  // also Shift with keypad Enter
constexpr int kShiftBackspace = 275;
constexpr int kShiftTab = 276;
constexpr int kShiftKeypadMinus = 277;
constexpr int kShiftKeypadPlus = 278;
constexpr int kCtrlEsc = 279;    // the cancel key of a screen
constexpr int kCtrlEnter = 280;  // the complete key
constexpr int kCtrlBackspace = 281;
constexpr int kCtrlPrtSc = 282;
constexpr int kCtrlHome = 283;
constexpr int kCtrlPgUp = 284;
constexpr int kCtrlLeft = 285;
constexpr int kCtrlRight = 286;
constexpr int kCtrlEnd = 287;
constexpr int kCtrlPgDn = 288;
constexpr int kShiftSpace = 289;
constexpr int kCtrlSpace = 290;

// A character typed that code page 437 has no place for (Ø, €): no field
// takes it, so it is refused with the error beep like any key without a
// meaning, instead of vanishing unheard.
constexpr int kUnknownCharacter = 0x1000;

// F1..F10 = kF1 + 0..9; F11 and F12 follow F10.
constexpr int kF1 = 0x801;
constexpr int kF11 = 0x80B;
constexpr int kF12 = 0x80C;
constexpr int kShiftF1 = 0xE01;
constexpr int kCtrlF1 = 0xA01;
constexpr int kAltF1 = 0xC01;
constexpr int function_key(int n) { return n <= 10 ? kF1 + n - 1 : (n == 11 ? kF11 : kF12); }

// Ctrl-letter and Alt-letter take the upper-case letter; Ctrl-\ is 604.
constexpr int ctrl(char upper) { return 0x200 + upper; }
constexpr int alt(char upper) { return 0x400 + upper; }
constexpr int kCtrlBackslash = 0x200 + '\\';
// Alt-0..Alt-9.
constexpr int alt_digit(int d) { return 0x430 + d; }

}  // namespace platform::keys
