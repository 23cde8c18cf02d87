#pragma once
// A printer for tests: keeps every byte it took, and can refuse the next
// writes with a chosen failure, optionally after taking a few bytes of them.

#include <string>
#include <vector>

#include "platform/printer.h"

namespace platform {

class RecordingPrinter : public Printer {
 public:
  WriteResult write(std::string_view bytes) override;
  std::optional<DeviceFailure> finish() override;
  void name_report(std::string_view name) override {
    names_.emplace_back(name);
    named_after_.push_back(bytes_.size());
  }

  // The next `times` writes take at most `take` bytes each and report
  // `failure` for the rest.
  void refuse(int times, DeviceFailure failure, size_t take = 0);

  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }
  int writes() const { return writes_; }                            // write calls, refused ones included
  int refused() const { return refused_; }                          // refused write calls
  int finishes() const { return finishes_; }                        // finish calls
  const std::vector<std::string>& names() const { return names_; }  // name_report calls, in order
  const std::vector<size_t>& named_after() const { return named_after_; }  // bytes taken before each

 private:
  std::string bytes_;
  int refusals_left_ = 0;
  size_t take_ = 0;
  DeviceFailure failure_;
  int writes_ = 0;
  int refused_ = 0;
  int finishes_ = 0;
  std::vector<std::string> names_;
  std::vector<size_t> named_after_;
};

}  // namespace platform
