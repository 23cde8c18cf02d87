#pragma once
// The inventory report in location order: every detail starts with a blank
// line and shows the location; nothing extra is printed when it changes.

#include "report/record_source.h"
#include "report/report_def.h"

namespace report {

extern const ReportDef LOCATE_TITLE_REPORT;
extern const ReportDef LOCATE_REPORT;
extern const SectionDef LOCATE_TITLE;
extern const SectionDef LOCATE_HEADER;
extern const SectionDef LOCATE_FOOTER;
extern const SectionDef LOCATE_GROUP_OPEN;
extern const SectionDef LOCATE_DETAIL;
extern const SectionDef LOCATE_GROUP_CLOSE;
extern const SectionDef LOCATE_TOTALS;

// Prints the report from the inventory records the source gives, in its
// order (everything PRT_LOCATE does after the printer-ready prompt).
void print_locate(RecordSource& source);

}  // namespace report
