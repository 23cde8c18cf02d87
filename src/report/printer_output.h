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
//
// The format says what the printer receives:
//   kRaw   the reports' bytes exactly (a line printer's: code page 437, each
//          line ended by LF then CR, pages separated by line feeds only),
//          but a currency code page 437 lacks printed as '?'
//          (platform/conventions.h);
//   kText  plain text for a modern spooler or an editor: code page 437 as
//          UTF-8, the currency as itself, lines ended by LF only (every CR
//          is dropped), and a form feed in front of each page after the
//          first of a report.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace report {

enum class PrintFormat { kRaw, kText };

class PrinterOutput {
 public:
  static constexpr size_t kFlushSize = 4096;

  void set_format(PrintFormat format) { format_ = format; }
  PrintFormat format() const { return format_; }
  // A new page of a report begins here (not the first): a form feed in the
  // text format, nothing in the raw one.
  void new_page() {
    if (format_ == PrintFormat::kText) buffer_.push_back('\f');
  }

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

  // Names the report about to print for the printer (platform::Printer::
  // name_report); called before the report's first byte.
  void name_report(std::string_view name);

  size_t pending() const { return buffer_.size(); }
  // Drops what is waiting (a fresh start).
  void discard() { buffer_.clear(); }

 private:
  // Hands `bytes` to the printer, asking the operator on each refusal.
  void write(std::string_view bytes);

  std::vector<char> buffer_;
  std::string converted_;  // the text format's bytes of one flush
  PrintFormat format_ = PrintFormat::kRaw;
};

}  // namespace report
