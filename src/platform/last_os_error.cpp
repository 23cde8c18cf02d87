#include "platform/last_os_error.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<int> last_error{0};  // safe to note from any thread

}  // namespace

int last_os_error() { return last_error.load(); }
void set_last_os_error(int error) { last_error.store(error); }

}  // namespace platform
