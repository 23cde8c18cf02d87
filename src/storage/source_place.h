#pragma once
// The place in the source of a check (file, line, function), taken where a
// stop is raised. It is std::source_location where the standard library
// offers it; clang 14 with libstdc++ 12 (the compiler pair of the fuzz
// build) lacks the builtin that class needs, so there the same three facts
// come from the compiler's own location builtins.

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace storage {

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
class SourcePlace {
 public:
  static constexpr SourcePlace current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                       const char* function = __builtin_FUNCTION()) noexcept {
    SourcePlace place;
    place.file_ = file;
    place.line_ = line;
    place.function_ = function;
    return place;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return 0; }
  constexpr const char* function_name() const noexcept { return function_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
  const char* function_ = "";
};
#endif

}  // namespace storage
