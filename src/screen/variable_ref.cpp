/*
 * Reads and writes the value behind a VarRef as a number or as text, converting between the two,
 * and formats it through a picture. The target is a storage field of its file's current record,
 * number or text callbacks, or an int. A field takes precedence when present; after that, reads
 * use the first of get_number, get_text and integer that is set. Writes call every setter that is
 * set.
 */
#include "screen/variable_ref.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "storage/globals.h"

namespace screen {
namespace {

using storage::FieldType;

// %.14g drops trailing zeros and switches to exponent form for large values, e.g. 0.1 gives "0.1"
// and 1e20 gives "1e+20".
std::string number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.14g", value);
  return text;
}

// strtod parses a leading number and ignores the rest, so "12abc" gives 12. No digits at all, or
// an infinite or NaN result such as "inf", gives 0.
double text_number(std::string_view text) {
  std::string s(text);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() || !std::isfinite(v) ? 0 : v;
}

// std::round rounds halves away from zero (2.5 gives 3) and the result saturates at the int32
// limits (3e9 gives 2147483647). NaN and infinity give 0.
int32_t to_int32(double value) {
  if (!std::isfinite(value)) return 0;
  double r = std::round(value);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

storage::Record& record_of(const storage::FieldDef& f) { return storage::globals().record(f.file); }

}  // namespace

double var_number(const VarRef& var) {
  if (var.field) {
    const storage::FieldDef& f = *var.field;
    switch (f.type) {
      case FieldType::kLong:
        return record_of(f).get_long(f);
      case FieldType::kDecimal:
        return record_of(f).get_decimal(f);
      case FieldType::kString:
      case FieldType::kShort:
        return text_number(record_of(f).get_string(f));
    }
  }
  // Without a field, the first callback that is set wins; with nothing set the value is 0.
  if (var.get_number) return var.get_number();
  if (var.get_text) return text_number(var.get_text());
  if (var.integer) return *var.integer;
  return 0;
}

std::string var_text(const VarRef& var) {
  // Only a kString field is read as raw text; other field types come back as text through their
  // numeric value.
  if (var.field && var.field->type == FieldType::kString) return record_of(*var.field).get_string(*var.field);
  if (var.get_text) return var.get_text();
  if (var.empty()) return {};
  return number_text(var_number(var));
}

void set_var_number(const VarRef& var, double value) {
  if (var.field) {
    const storage::FieldDef& f = *var.field;
    storage::Record& r = record_of(f);
    switch (f.type) {
      case FieldType::kLong:
        r.set_long(f, to_int32(value));
        return;
      case FieldType::kDecimal:
        r.set_decimal(f, value);
        return;
      case FieldType::kString:
      case FieldType::kShort:
        r.set_string(f, number_text(value));
        return;
    }
  }
  // Unlike reading, every setter that is set receives the value. The int is rounded and saturated
  // by to_int32.
  if (var.set_number) var.set_number(value);
  if (var.set_text) var.set_text(number_text(value));
  if (var.integer) *var.integer = to_int32(value);
}

void set_var_text(const VarRef& var, std::string_view text) {
  if (var.field && var.field->type == FieldType::kString) {
    record_of(*var.field).set_string(*var.field, text);
  } else if (var.set_text) {
    var.set_text(text);
  } else {
    // Text that is not a number stores 0 here.
    set_var_number(var, text_number(text));
  }
}

void clear_var(const VarRef& var) {
  // Targets that hold text are cleared to the empty string, and all others to 0.
  if ((var.field && var.field->type == FieldType::kString) || var.set_text) {
    set_var_text(var, "");
  } else {
    set_var_number(var, 0);
  }
}

std::string format_var(const VarRef& var, const Picture& picture) {
  // A kText picture formats the text form; every other picture formats the number.
  if (picture.kind == PictureKind::kText) return format_text(var_text(var), picture);
  return format(var_number(var), picture);
}

}  // namespace screen
