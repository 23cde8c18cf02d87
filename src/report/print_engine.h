#pragma once
// The printing engine: prints sections of reports (report/report_def.h) on
// the printer, counting lines per page, inserting the page footer and the
// next page header when a section would not fit, and keeping the report's
// line and page variables (the shared LINE and PAGE).
//
// Pages are separated only by line feeds: the footer pads each page to its
// page length, and the report's bytes hold no form feed (the printer
// output's text format adds one in front of each page after the first). A
// physical page is the page header plus exactly page_length body lines
// (padding included).

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "report/printer_output.h"
#include "report/record_source.h"
#include "report/report_def.h"
#include "screen/picture_variable.h"

namespace report {

inline constexpr int kMaxReports = 8;

struct ReportState {
  bool open = false;
  int lines_on_page = 0;  // body lines printed on the current page
  int pages = 0;          // page headers printed since the report was opened
};

// The report subsystem's shared state: each report's state (kept between
// runs), the printer output, the report date and the values of the picture
// variables the reports declare.
struct Reports {
  std::array<ReportState, kMaxReports> reports{};
  PrinterOutput output;
  int32_t report_date = 0;  // a day number
  // By definition, in the order of first use; a report has a few of them.
  // A deque, so a value made later leaves the references to others valid.
  std::deque<std::pair<const ReportVariable*, screen::PictureVariable>> variables;
  // Called after each test of a report procedure's loop (where a pending
  // Ctrl-Break is acted on); null: nothing to check.
  void (*break_check)() = nullptr;
};

// The one instance.
Reports& reports();
// A fresh Reports, as a run starts (no break check). Registered with
// platform::reset_run_state().
void reset_state();

// If the report is not open: opens it with 0 lines on the page, sets its
// line variable to 1 and its page variable to 0, and prints the page header.
void OPEN(const ReportDef& report);

// Prints the report's page header or page footer when given one of them;
// otherwise prints a body section: opening its report first when needed,
// starting a new page when the section would not fit on this one (a
// section that fits exactly stays), filling its fields and writing it.
void PRINT(const SectionDef& section);

// If the report is open: prints the page footer, ends the printer's report
// and marks the report closed.
void CLOSE(const ReportDef& report);

// Sets the report date to today's date (0, the empty date, without a clock).
void set_report_date_today();

// The value of a numeric field of its file's record buffer (DECIMAL, LONG).
double field_value(const storage::FieldDef& field);

// Runs the installed break check, if any.
void break_check();

// The read step of every report: tests for the end (then the break check),
// and reads the next record unless the end was reached.
void read_step(RecordSource& source, bool& end);

// The value of a report variable, made as its picture's text of 0 on first
// use.
screen::PictureVariable& variable(const ReportVariable& definition);

}  // namespace report
