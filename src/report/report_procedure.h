#pragma once
// The steps every report procedure takes, driven by a constant definition:
// a title printed once, then the report opened (page 1's header), one
// detail section per record read from the source, between a group open and
// a group close section when there is a record at all, the totals and the
// close (the page footer pads the last page).
//
// The report's own variables come from the definition too: variables
// computed from each record read (an extended price), and totals that each
// detail adds to (the total value, the vendor count), which start at 0.

#include <span>

#include "report/record_source.h"
#include "report/report_def.h"

namespace report {

// A variable set from the record just read.
struct Computed {
  const ReportVariable* variable;
  double (*compute)();  // reads the record buffer
};

// A total that each detail section adds to, after it printed: another
// variable's value (read back from its text), or else a constant.
struct Accumulation {
  const ReportVariable* total;
  const ReportVariable* addend = nullptr;
  double constant = 0;
};

struct ReportProcedureDef {
  const SectionDef* title;  // of a report definition of its own
  const ReportDef* report;
  const SectionDef* group_open;
  const SectionDef* detail;
  const SectionDef* group_close;
  const SectionDef* totals;
  std::span<const Computed> computed = {};
  std::span<const Accumulation> accumulations = {};
  // True: the report date is set as the source is positioned and again
  // before each record is read, so a page header printed after midnight
  // shows the new date. False: it is set once, before the title.
  bool date_each_record = false;
};

// Prints the report from the records the source gives (everything a report
// procedure does after the printer-ready prompt).
void print_report(const ReportProcedureDef& procedure, RecordSource& source);

}  // namespace report
