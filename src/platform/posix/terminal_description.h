#pragma once
// What a terminal's description (terminfo) says about it, read without
// starting the screen library and without sending anything to the terminal.

#include <optional>

namespace platform {

// Whether a terminal of type `term` (nullptr: $TERM) can place the cursor
// anywhere, which a full-screen program needs; `fd` is the terminal's file
// descriptor. nullopt when there is no description of that type.
std::optional<bool> can_place_cursor(const char* term, int fd);

}  // namespace platform
