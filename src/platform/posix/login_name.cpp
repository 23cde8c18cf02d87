/*
 * Looks up the effective user id in the user database, then tries $USER and $LOGNAME, and returns
 * the first non-empty name it finds.
 */
#include "platform/posix/login_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

std::string login_name() {
  const uid_t uid = geteuid();
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit; the buffer is then 16384 bytes.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
      *found->pw_name)
    return found->pw_name;
  for (const char* variable : {"USER", "LOGNAME"})
    if (const char* v = std::getenv(variable); v && *v) return v;
  return "uid " + std::to_string(uid);
}

}  // namespace platform
