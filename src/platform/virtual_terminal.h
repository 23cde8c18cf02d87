#pragma once
// The display, keyboard and speaker of tests: a grid of cells that records
// what the program shows, a script of key codes, and a record of beeps.
//
// When the script runs out, read_key() throws KeyScriptEnd, which unwinds
// every open procedure: no test can hang waiting for a key. A hook runs each
// time the program waits for a key, so a test can look at the screen then.

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/cell.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace platform {

// Thrown when a key is read after the last scripted key. Not a
// std::exception, so ordinary error handlers let it through.
struct KeyScriptEnd {};

class VirtualTerminal : public Terminal {
 public:
  VirtualTerminal() { cells_.fill(Cell{' ', 0x07}); }
  void show(const CellGrid& cells) override {
    cells_ = cells;
    ++shows_;
  }
  void set_cursor(int row, int column, CursorShape shape) override {
    cursor_visible_ = true;
    cursor_row_ = row;
    cursor_column_ = column;
    cursor_shape_ = shape;
  }
  void hide_cursor() override { cursor_visible_ = false; }

  // What the display shows now.
  const CellGrid& cells() const { return cells_; }
  int shows() const { return shows_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  CursorShape cursor_shape() const { return cursor_shape_; }

 private:
  CellGrid cells_;
  int shows_ = 0;
  bool cursor_visible_ = true;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  CursorShape cursor_shape_ = CursorShape::kUnderline;
};

class ScriptedKeyboard : public Keyboard {
 public:
  // A script entry that presses Ctrl-Break (Ctrl-C) instead of a key: the
  // installed Signals' break flag is raised when the script reaches it.
  static constexpr int kBreak = -2;

  ScriptedKeyboard() = default;
  ScriptedKeyboard(std::initializer_list<int> keys) : keys_(keys) {}

  void add(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
  // Types a string of code page 437 characters.
  void type(const std::string& text);
  // Runs before each key is read (including the read that finds the script empty).
  void on_wait(std::function<void()> hook) { on_wait_ = std::move(hook); }

  int read_key() override;
  bool key_waiting() override;
  size_t keys_left() const { return keys_.size(); }

 private:
  void raise_breaks();
  std::deque<int> keys_;
  std::function<void()> on_wait_;
};

class RecordingSpeaker : public Speaker {
 public:
  struct Beep {
    int frequency_hz;
    int duration_ms;
    friend bool operator==(const Beep&, const Beep&) = default;
  };
  void beep(int frequency_hz, int duration_ms) override { beeps_.push_back({frequency_hz, duration_ms}); }
  const std::vector<Beep>& beeps() const { return beeps_; }
  void clear() { beeps_.clear(); }

 private:
  std::vector<Beep> beeps_;
};

}  // namespace platform
