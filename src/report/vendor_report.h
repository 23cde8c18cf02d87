#pragma once
// The vendor list: six lines per vendor and the number of vendors.

#include "report/record_source.h"
#include "report/report_def.h"

namespace report {

extern const ReportDef VENDOR_TITLE_REPORT;
extern const ReportDef VENDOR_REPORT;
extern const SectionDef VENDOR_TITLE;
extern const SectionDef VENDOR_HEADER;
extern const SectionDef VENDOR_FOOTER;
extern const SectionDef VENDOR_GROUP_OPEN;
extern const SectionDef VENDOR_DETAIL;
extern const SectionDef VENDOR_GROUP_CLOSE;
extern const SectionDef VENDOR_TOTALS;

// Prints the report from the vendor records the source gives (everything
// PRT_VENDOR does after the printer-ready prompt).
void print_vendor(RecordSource& source);

}  // namespace report
