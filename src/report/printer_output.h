#pragma once
// Buffered output to the installed printer (platform::services().printer).
// Sections are appended here and handed to the printer in blocks of about
// kFlushSize bytes, at the end of a report, and whenever flush() is called.
//
// A block the printer refuses goes to the critical-error handler
// (platform/printer.h): Retry hands the refused bytes to the printer again,
// as often as the operator asks; Ignore drops the refused bytes and goes on;
// Abort drops them and throws platform::ProgramAbort. Bytes the printer has
// taken are never handed over twice. With no printer installed every write
// is refused as not ready.

#include <cstddef>
#include <string_view>
#include <vector>

namespace report {

class PrinterOutput {
 public:
  static constexpr size_t kFlushSize = 4096;

  PrinterOutput() { buffer_.reserve(kFlushSize + 1024); }

  // Appends `size` bytes and returns where they start, for the caller to
  // fill. The pointer is valid until the next call.
  char* append(size_t size) {
    const size_t at = buffer_.size();
    buffer_.resize(at + size);
    return buffer_.data() + at;
  }
  void append(std::string_view bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }

  // Flushes once kFlushSize bytes are waiting.
  void maybe_flush() {
    if (buffer_.size() >= kFlushSize) flush();
  }
  void flush();
  // Flushes and ends the printer's report (platform::Printer::finish); an
  // error reported then goes to the critical-error handler too, where Retry
  // and Ignore both go on, as nothing is left to write.
  void finish();

  size_t pending() const { return buffer_.size(); }
  // Drops what is waiting (a fresh start).
  void discard() { buffer_.clear(); }

 private:
  std::vector<char> buffer_;
};

}  // namespace report
