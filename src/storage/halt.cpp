#include "storage/halt.h"

#include <cstdio>

namespace storage {
namespace {

void write_to_stderr(const ProgramHalt& stop) {
  std::fprintf(stderr, "Program Halt: error %d: %s\n", int{stop.code}, stop.text.c_str());
}

HaltHandler current_handler = write_to_stderr;

}  // namespace

HaltHandler set_halt_handler(HaltHandler handler) {
  HaltHandler previous = current_handler;
  current_handler = handler ? handler : write_to_stderr;
  return previous;
}

void halt(const std::string& text, ErrorCode code) {
  ProgramHalt stop{code, text};
  current_handler(stop);
  throw stop;
}

void halt_io(const std::string& path, platform::OsError error) {
  halt(path + " :" + std::to_string(int{error}), os_code(error));
}

}  // namespace storage
