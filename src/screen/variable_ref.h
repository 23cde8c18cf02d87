#pragma once
// Reading and writing the variable of a field or slot (screen/screen_def.h),
// whatever form it takes: a record field of a global record buffer, a pair
// of accessor functions, or an int.

#include <string>
#include <string_view>

#include "screen/picture.h"
#include "screen/screen_def.h"

namespace screen {

// The variable's value as a number: a STRING field or a text variable reads
// as its decimal text (0 when it is none). An empty reference reads 0.
double var_number(const VarRef& var);
// The variable's value as text: numbers in their shortest decimal form.
std::string var_text(const VarRef& var);

// Stores a number: a LONG field or an int takes it rounded to the nearest
// integer, a DECIMAL field rounds as the data file does, a STRING field or
// a text variable takes its decimal text.
void set_var_number(const VarRef& var, double value);
// Stores a text: a number variable takes the number the text stands for.
void set_var_text(const VarRef& var, std::string_view text);
// Blanks a text, zero for a number.
void clear_var(const VarRef& var);

// The variable shown through a picture: texts through text pictures,
// numbers through numeric and date pictures.
std::string format_var(const VarRef& var, const Picture& picture);

}  // namespace screen
