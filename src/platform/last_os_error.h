#pragma once
// The last operating-system error: the extended error number of the last
// file operation that failed (0 until one fails). The "Program Halt" window
// shows it on its "DOS ERROR" line. CriticalFiles (platform/critical_files.h),
// which main() wraps around the real file services, records every failure
// it sees; the critical-error prompt records the failures it is shown.

namespace platform {

int last_os_error();
void set_last_os_error(int error);

}  // namespace platform
