/*
 * Runs one report from its constant definition, in a fixed order: the title, positioning the
 * source, reading one record ahead, OPEN, then detail sections while records remain, then totals
 * and CLOSE. Variables looks up the engine's picture variables for the definition once. read
 * fetches a record and fills the computed variables from it. accumulate adds to each total after
 * its detail has printed. Reading one record ahead sets end before OPEN, so an empty source gets
 * neither group section.
 */
#include "report/report_procedure.h"

#include <vector>

#include "report/print_engine.h"

namespace report {
namespace {

// The report's own variables, found once per run rather than for every
// record.
struct Variables {
  explicit Variables(const ReportProcedureDef& procedure) {
    // The pointers line up by index with procedure.computed and procedure.accumulations, which
    // read and accumulate rely on.
    for (const Computed& c : procedure.computed) computed.push_back(&variable(*c.variable));
    for (const Accumulation& a : procedure.accumulations) {
      totals.push_back(&variable(*a.total));
      addends.push_back(a.addend ? &variable(*a.addend) : nullptr);
    }
  }
  std::vector<screen::PictureVariable*> computed;  // by procedure.computed
  std::vector<screen::PictureVariable*> totals;    // by procedure.accumulations
  std::vector<screen::PictureVariable*> addends;   // by procedure.accumulations; null: the constant
};

// The read step, then the variables computed from the record read.
void read(const ReportProcedureDef& procedure, const Variables& variables, RecordSource& source, bool& end) {
  read_step(source, end);
  if (end) return;
  for (size_t i = 0; i < procedure.computed.size(); ++i)
    variables.computed[i]->assign(procedure.computed[i].compute());
}

void accumulate(const ReportProcedureDef& procedure, const Variables& variables) {
  for (size_t i = 0; i < procedure.accumulations.size(); ++i) {
    const screen::PictureVariable* addend = variables.addends[i];
    variables.totals[i]->add(addend ? addend->value() : procedure.accumulations[i].constant);
  }
}

}  // namespace

void print_report(const ReportProcedureDef& procedure, RecordSource& source) {
  const bool each = procedure.date_each_record;
  bool end = false;
  const Variables variables(procedure);
  // Reset on every run; without it a second run would start from the first run's totals.
  for (screen::PictureVariable* total : variables.totals) total->assign(0);
  if (!each) set_report_date_today();
  PRINT(*procedure.title);
  source.set();
  if (each) set_report_date_today();
  read(procedure, variables, source, end);
  if (each) set_report_date_today();
  OPEN(*procedure.report);
  break_check();
  if (!end) {
    PRINT(*procedure.group_open);
    while (!end) {
      break_check();
      PRINT(*procedure.detail);
      // Runs after PRINT, so a totals figure shown on a detail line does not yet include that
      // line's own record.
      accumulate(procedure, variables);
      if (each) set_report_date_today();
      read(procedure, variables, source, end);
    }
    PRINT(*procedure.group_close);
  }
  PRINT(*procedure.totals);
  CLOSE(*procedure.report);
}

}  // namespace report
