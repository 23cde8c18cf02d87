/*
 * Raises fatal stops. halt builds a ProgramHalt, passes it to the current handler and then throws
 * it. halt_io turns an OS error into text made of the path and the number, and into the matching
 * code. where_text shortens the source path the compiler recorded so that it starts at a top
 * folder. The handler starts as a line on standard error, and set_halt_handler puts that default
 * back when given null.
 */
#include "storage/halt.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace storage {
namespace {

void write_to_stderr(const ProgramHalt& stop) {
  std::fprintf(stderr, "Program Halt: error %d: %s (at %s)\n", int{stop.code}, stop.text.c_str(),
               where_text(stop.where).c_str());
}

HaltHandler current_handler = write_to_stderr;

// The path from the project's top folder on: the compiler may have been
// given it absolute or relative to the build folder.
std::string_view from_top_folder(std::string_view path) {
  size_t best = std::string_view::npos;
  for (std::string_view top : {"src/", "tools/", "fuzz/", "bench/"}) {
    // A match counts only at the start or after '/', so "mysrc/" is not taken. The earliest match
    // among the folders wins: "/b/src/tools/x.cpp" gives "src/tools/x.cpp".
    for (size_t at = path.find(top); at != std::string_view::npos; at = path.find(top, at + 1))
      if (at == 0 || path[at - 1] == '/') {
        best = std::min(best, at);
        break;
      }
  }
  if (best != std::string_view::npos) return path.substr(best);
  // With no top folder in the path, only the file name after the last slash is kept.
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string where_text(const SourcePlace& where) {
  std::string text(from_top_folder(where.file_name()));
  text += ':';
  text += std::to_string(where.line());
  text += " in ";
  text += where.function_name();
  return text;
}

HaltHandler set_halt_handler(HaltHandler handler) {
  HaltHandler previous = current_handler;
  current_handler = handler ? handler : write_to_stderr;
  return previous;
}

void halt(const std::string& text, ErrorCode code, SourcePlace where) {
  ProgramHalt stop{code, text, where};
  current_handler(stop);
  throw stop;
}

void halt_io(const std::string& path, platform::OsError error, SourcePlace where) {
  halt(path + " :" + std::to_string(int{error}), os_code(error), where);
}

}  // namespace storage
