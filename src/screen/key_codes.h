#pragma once
// Key codes of the screen layer. The numbers live in the platform layer,
// whose key decoder produces them; the screen layer names them here.

#include "platform/key_codes.h"

namespace screen {
namespace keys = platform::keys;
}  // namespace screen
