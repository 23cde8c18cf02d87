#include "report/report_procedure.h"

#include "report/print_engine.h"

namespace report {
namespace {

// The read step, then the variables computed from the record read.
void read(const ReportProcedureDef& procedure, RecordSource& source, bool& end) {
  read_step(source, end);
  if (end) return;
  for (const Computed& c : procedure.computed) variable(*c.variable).assign(c.compute());
}

void accumulate(const ReportProcedureDef& procedure) {
  for (const Accumulation& a : procedure.accumulations) {
    const double addend = a.addend ? variable(*a.addend).value() : a.constant;
    variable(*a.total).add(addend);
  }
}

}  // namespace

void print_report(const ReportProcedureDef& procedure, RecordSource& source) {
  const bool each = procedure.date_each_record;
  bool end = false;
  for (const Accumulation& a : procedure.accumulations) variable(*a.total).assign(0);
  if (!each) set_report_date_today();
  PRINT(*procedure.title);
  source.set();
  if (each) set_report_date_today();
  read(procedure, source, end);
  if (each) set_report_date_today();
  OPEN(*procedure.report);
  break_check();
  if (!end) {
    PRINT(*procedure.group_open);
    while (!end) {
      break_check();
      PRINT(*procedure.detail);
      accumulate(procedure);
      if (each) set_report_date_today();
      read(procedure, source, end);
    }
    PRINT(*procedure.group_close);
  }
  PRINT(*procedure.totals);
  CLOSE(*procedure.report);
}

}  // namespace report
