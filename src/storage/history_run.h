#pragma once
// The run's context of new history entries (set through history.h).

#include <cstdint>
#include <string>

namespace storage {

struct HistoryRun {
  bool enabled = true;
  std::string user, command, reason;
  int64_t (*clock)() = nullptr;  // null: the system's
};

const HistoryRun& history_run();
// Seconds since 1970 UTC, from the run's clock.
int64_t history_now();

}  // namespace storage
