#pragma once
// Reading a file that another program may be changing.
//
// A copy of the program that could open a data file only read-only (another
// copy holds it for writing, 67) must still show what is on the disk. So it
// keeps nothing of such a file from one operation to the next unchecked:
// before each record operation it reads the data header again (its change
// stamp moves with every change), and the header and root of the key the
// operation walks, and it forgets every key page read before. Positions in
// key order are found again by their entry (key image and record number).
// The key headers are read every time, not only when the stamp moved: the
// writer stamps the data header before it writes the key files.
//
// The writer may be in the middle of a change while the operation reads: a
// page may then point past the key header read, or a key entry at a slot
// not yet written. Such a read looks like damage (36, 38, 46). The operation
// is then run again from the state it started in, after a short pause, a
// bounded number of times; an operation during which the headers moved is
// run again at once, within the same bound. Only when the last attempt still fails is the
// damage believed, and the stop shown as usual. A refused read (an
// operating-system error) is never retried here.
//
// A file opened for writing is this program's own: the operation simply
// runs.

#include <chrono>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

#include "storage/engine_state.h"
#include "storage/halt.h"
#include "storage/key_image.h"

namespace storage {

// The state an operation may change, to start it again.
class CursorSnapshot {
 public:
  explicit CursorSnapshot(const OpenFile& of);
  void restore(OpenFile& of) const;

 private:
  uint32_t current_;
  int sequence_;
  KeyPosition position_;
  bool eof_, bof_, at_end_, stay_next_, stay_previous_;
  std::vector<KeyImage> kept_;
  std::vector<uint8_t> record_;
  ErrorCode error_code_;
  bool error_from_os_;
};

// Reads the data header and the header and root of key `key` (-1: none)
// again, forgetting the pages read before. True when anything differed.
bool refresh_view(OpenFile& of, int key);
// Codes that a read during another program's change can produce.
bool torn_read_code(int code);
// The pause before attempt `attempt` + 1 (growing from 2 ms to 100 ms; about
// half a second over all attempts).
void pause_before_retry(int attempt);

inline constexpr int kViewAttempts = 12;

// Keeps stops quiet while an attempt may still be retried.
class QuietStops {
 public:
  QuietStops() : shown_(set_halt_handler([](const storage::ProgramHalt&) {})) {}
  ~QuietStops() { set_halt_handler(shown_); }
  QuietStops(const QuietStops&) = delete;
  QuietStops& operator=(const QuietStops&) = delete;
  // Shows a stop that is not retried, as it would have been shown.
  void show(const ProgramHalt& stop) const { shown_(stop); }

 private:
  HaltHandler shown_;
};

template <class Op>
auto on_current_view(OpenFile& of, int key, Op&& op) -> decltype(op()) {
  if constexpr (std::is_void_v<decltype(op())>) {
    on_current_view(of, key, [&] {
      op();
      return 0;
    });
  } else {
    if (!of.is_open() || !of.data->read_only()) return op();
    for (int attempt = 1; attempt < kViewAttempts; ++attempt) {
      const CursorSnapshot before(of);
      bool torn = false;
      {
        QuietStops quiet;
        try {
          refresh_view(of, key);
          auto result = op();
          if (!refresh_view(of, key)) return result;
        } catch (const ProgramHalt& stop) {
          if (!torn_read_code(stop.code)) {
            quiet.show(stop);
            throw;
          }
          torn = true;
        }
      }
      before.restore(of);
      // Headers that moved under a sound read: at once; a read that looked
      // damaged: after giving the writer time to finish its change.
      if (torn) pause_before_retry(attempt);
    }
    // The last attempt: whatever it meets is believed.
    refresh_view(of, key);
    return op();
  }
}

}  // namespace storage
