#pragma once
// A one-line description of the machine for the diagnostic file: the
// processor and the operating system's name, release and version.

#include <string>

namespace platform {

std::string machine_description();

}  // namespace platform
