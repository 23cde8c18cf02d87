/*
 * Keeps every byte taken and counts calls, refusing writes while the countdown set by refuse
 * lasts.
 */
#include "platform/recording_printer.h"

#include <algorithm>

namespace platform {

WriteResult RecordingPrinter::write(std::string_view bytes) {
  ++writes_;
  // A refused write still keeps its leading bytes: with take 3, writing "HELLO" stores "HEL" and
  // reports 3 taken plus the failure.
  if (refusals_left_ > 0) {
    --refusals_left_;
    ++refused_;
    const size_t taken = std::min(take_, bytes.size());
    bytes_.append(bytes.substr(0, taken));
    return {taken, failure_};
  }
  bytes_.append(bytes);
  return {bytes.size(), std::nullopt};
}

std::optional<DeviceFailure> RecordingPrinter::finish() {
  ++finishes_;
  return std::nullopt;
}

void RecordingPrinter::refuse(int times, DeviceFailure failure, size_t take) {
  refusals_left_ = times;
  failure_ = failure;
  take_ = take;
}

}  // namespace platform
