#include "platform/last_os_error.h"

namespace platform {
namespace {

int last_error = 0;

}  // namespace

int last_os_error() { return last_error; }
void set_last_os_error(int error) { last_error = error; }

}  // namespace platform
