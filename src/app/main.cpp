// The inventory program. Until the screens exist it runs no procedure: it
// returns at once, ending with exit code 255 on a fatal stop.
#include "storage/halt.h"

int main() {
  try {
    return 0;
  } catch (const storage::ProgramHalt&) {
    return 255;
  }
}
