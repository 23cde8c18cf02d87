#include "storage/halt.h"

#include <cstdio>

namespace storage {
namespace {

void write_to_stderr(int code, const std::string& text) {
  std::fprintf(stderr, "Program Halt: error %d: %s\n", code, text.c_str());
}

HaltHandler current_handler = write_to_stderr;

}  // namespace

HaltHandler set_halt_handler(HaltHandler handler) {
  HaltHandler previous = current_handler;
  current_handler = handler ? handler : write_to_stderr;
  return previous;
}

void halt(const std::string& text, int code) {
  current_handler(code, text);
  throw ProgramHalt{code, text};
}

}  // namespace storage
