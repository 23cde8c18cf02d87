/*
 * Builds "machine; sysname release version" from uname, or returns "unknown machine" when uname
 * fails.
 */
#include "platform/posix/machine_description.h"

#include <sys/utsname.h>

namespace platform {

std::string machine_description() {
  struct utsname u {};
  if (uname(&u) != 0) return "unknown machine";
  return std::string(u.machine) + "; " + u.sysname + " " + u.release + " " + u.version;
}

}  // namespace platform
