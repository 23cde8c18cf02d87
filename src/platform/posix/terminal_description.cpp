/*
 * Loads the terminfo entry with setupterm to read one capability, then frees it and puts back
 * whichever terminal was current before.
 */
#include "platform/posix/terminal_description.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>  // its capability macros stay in this file

namespace platform {

std::optional<bool> can_place_cursor(const char* term, int fd) {
  int error = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term, fd, &error) != OK) return std::nullopt;
  char* cup = tigetstr(const_cast<char*>("cup"));
  // tigetstr returns (char*)-1 for a name that is not a string capability and null when it is
  // absent; an empty string also means no addressing.
  const bool can = cup != nullptr && cup != reinterpret_cast<char*>(-1) && *cup != '\0';
  del_curterm(cur_term);
  set_curterm(previous);
  return can;
}

}  // namespace platform
