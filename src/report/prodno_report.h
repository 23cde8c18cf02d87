#pragma once
// The inventory report by product number: one line per product with its
// extended price (quantity times price), and the inventory total value.

#include "report/record_source.h"
#include "report/report_def.h"

namespace report {

extern const ReportDef PRODNO_TITLE_REPORT;  // the title: no header, footer or variables
extern const ReportDef PRODNO_REPORT;
extern const SectionDef PRODNO_TITLE;
extern const SectionDef PRODNO_HEADER;
extern const SectionDef PRODNO_FOOTER;
extern const SectionDef PRODNO_GROUP_OPEN;
extern const SectionDef PRODNO_DETAIL;
extern const SectionDef PRODNO_GROUP_CLOSE;
extern const SectionDef PRODNO_TOTALS;

// Prints the report from the inventory records the source gives (everything
// PRT_PRODNO does after the printer-ready prompt).
void print_prodno(RecordSource& source);

}  // namespace report
