#pragma once
// The start-up procedure, the program's first procedure. It opens the four
// data files in order, rebuilding the key files of a file whose key files
// are missing (with a message on the bottom row while the rebuild runs) and
// creating a file that does not exist, then runs the main menu. A data file
// created in place of one lost while its key files remained, or files
// opened read-only, are told of on the bottom row until the first key. When
// the main menu returns, so does this procedure, and the program ends.

namespace app {

void STARTUP();

}  // namespace app
