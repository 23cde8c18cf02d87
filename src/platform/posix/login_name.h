#pragma once
// The login name of the user the process runs as, for the history of
// changes: the name the user database gives the effective user id, else
// $USER or $LOGNAME, else "uid N".

#include <string>

namespace platform {

std::string login_name();

}  // namespace platform
