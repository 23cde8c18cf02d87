/*
 * Gives an error number as lower-case words, or as a numbered phrase when no words of its own
 * exist.
 */
#include "storage/os_error_words.h"

#include "storage/error_codes.h"

namespace storage {

std::string os_error_words(int error) {
  const std::string_view text = os_error_text(as_os_error(error));
  // e.g. 0 gives "operating-system error 0", and so does any number whose text is empty or the
  // generic unknown-error text.
  if (error <= 0 || text == error_text(kUnknownDosError) || text.empty())
    return "operating-system error " + std::to_string(error);
  std::string words(text);
  for (char& c : words)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return words;
}

}  // namespace storage
