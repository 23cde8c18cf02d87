#pragma once
// The three report procedures called from the REPORTS menu. Each calls the
// printer-ready prompt, prints its whole file in key order and returns.

namespace report {

void PRT_PRODNO();  // inventory by product number, with extended prices and the total value
void PRT_LOCATE();  // inventory by product location
void PRT_VENDOR();  // vendor list, with the number of vendors

}  // namespace report
