// The local conventions' characters in numeric pictures' texts. Templates
// hold the default characters; the conventions are read once per text, and
// a text under the defaults is left as it is.

#include "platform/conventions.h"
#include "screen/picture.h"

namespace screen {
namespace {

// The conventions' character for a template character at a position of
// the given class; any other character stays.
char local_character(char c, PositionClass type, bool has_currency, const platform::Conventions& local) {
  switch (c) {
    case '.':
      return type == PositionClass::kDecimalPoint ? local.decimal : c;
    case ',':
      return type == PositionClass::kGrouping ? local.grouping : c;
    case '$':
      // The floating currency may stand in a digit or grouping position.
      return has_currency ? local.currency_byte : c;
    default:
      return c;
  }
}

}  // namespace

char decimal_character(const Picture& picture) {
  return picture.decimal_character == '.' ? platform::conventions().decimal : picture.decimal_character;
}

char grouping_character(const Picture&) { return platform::conventions().grouping; }

char currency_character(const Picture& picture) {
  if (picture.currency.empty()) return 0;
  return local_character(picture.currency.front(), PositionClass::kCurrency, true, platform::conventions());
}

char template_character(const Picture& picture, int index) {
  const auto at = static_cast<size_t>(index);
  if (!picture.has_template()) return ' ';
  return local_character(picture.empty[at], picture.positions[at].type, !picture.currency.empty(),
                         platform::conventions());
}

void apply_conventions(char* text, const Picture& picture) {
  const platform::Conventions& local = platform::conventions();
  if (picture.kind != PictureKind::kNumeric || local.default_numbers()) return;
  const bool has_currency = !picture.currency.empty();
  for (size_t i = 0; i < picture.width; ++i)
    text[i] = local_character(text[i], picture.positions[i].type, has_currency, local);
}

}  // namespace screen
