#include "platform/conventions.h"

#include "platform/cp437.h"
#include "platform/services.h"

namespace platform {
namespace {

constexpr Conventions kDefaults{};

}  // namespace

const Conventions& conventions() {
  const Conventions* installed = services().conventions;
  return installed ? *installed : kDefaults;
}

char32_t shown_character(uint8_t byte) {
  if (byte == kCurrencyStandIn) {
    const Conventions& c = conventions();
    if (c.currency_stands_in()) return c.currency;
  }
  return cp437_to_unicode(byte);
}

}  // namespace platform
