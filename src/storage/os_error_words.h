#pragma once
// An operating system's extended error number in words, for messages that
// people read outside the program's screens (the command-line tools): the
// meaning os_error_text() gives it, in lower case ("file not found", "access
// denied", "write-protected disk", "disk full"). A number that has no
// meaning of its own is named as one ("operating-system error 83").

#include <string>

namespace storage {

std::string os_error_words(int error);

}  // namespace storage
