/*
 * One function-local static holds the installed services, every pointer null until replaced.
 */
#include "platform/services.h"

namespace platform {

Services& services() {
  static Services installed;
  return installed;
}

}  // namespace platform
