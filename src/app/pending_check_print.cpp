// TEMPORARY placeholder until the printer-ready prompt is merged: it
// returns at once. Delete this file when the report library provides it.
#include "report/check_print.h"

namespace report {

void CHECK_PRINT() {}

}  // namespace report
