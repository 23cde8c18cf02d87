/*
 * Converts the packed MESSAGE, PAGE and LINE globals to and from plain values through the
 * field_storage pack and unpack helpers, and provides the one Globals instance for the run.
 */
#include "storage/globals.h"

namespace storage {

std::string Globals::message() const { return unpack_string(MESSAGE.data(), kMessageLength); }

void Globals::set_message(std::string_view text) { pack_string(MESSAGE.data(), kMessageLength, text); }

int Globals::page() const { return static_cast<int>(unpack_decimal_scaled(PAGE.data(), kPageLineDigits, 0)); }

void Globals::set_page(double value) { pack_decimal(PAGE.data(), kPageLineDigits, 0, value); }

int Globals::line() const { return static_cast<int>(unpack_decimal_scaled(LINE.data(), kPageLineDigits, 0)); }

void Globals::set_line(double value) { pack_decimal(LINE.data(), kPageLineDigits, 0, value); }

Globals& globals() {
  // Built on the first call and kept for the rest of the process.
  static Globals state;
  return state;
}

}  // namespace storage
