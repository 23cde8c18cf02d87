// Scripts for `invtool exec`: every line through the parser, then the whole
// script run on in-memory files. The runner reports stops and script errors
// as lines of its output; it must neither crash nor let a stop escape.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_world.h"
#include "tools/exec.h"
#include "tools/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= script.size();) {
    size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    tools::Operation op;
    std::string error;
    tools::ParseResult r = tools::parse_line(script.substr(start, end - start), op, error);
    if (r == tools::ParseResult::kError && error.empty()) __builtin_trap();  // an error without a reason
    if (r == tools::ParseResult::kOperation && op.file == nullptr) __builtin_trap();
    start = end + 1;
  }

  fuzz::FuzzWorld world;
  std::istringstream in{std::string(script)};
  std::ostringstream out;
  int status = tools::exec_script(in, out);
  if (status != tools::kExecOk && status != tools::kExecScriptError && status != tools::kExecHalted)
    __builtin_trap();
  return 0;
}
