#pragma once
// The printer-ready prompt, called by each report procedure before it
// prints. It returns in every case: a report cannot be cancelled there.

namespace report {

void CHECK_PRINT();

}  // namespace report
