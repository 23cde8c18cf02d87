/*
 * Lays out the vendor report as constant tables and prints it. Section texts give each line as its
 * last column and the texts on it. Placements put record fields or report values at a line and
 * column, and SectionDefs bind both to a ReportDef. print_vendor prints the title under its own
 * definition, then one six-line detail per vendor and the count under the paged one.
 */
#include "report/vendor_report.h"

#include "report/print_engine.h"
#include "screen/pictures.h"

namespace report {
namespace {

using screen::kLongDatePicture;
using screen::kPageNumberPicture;
using screen::kVendorCountPicture;
using storage::VEN_VENDOR_ADD1;
using storage::VEN_VENDOR_ADD2;
using storage::VEN_VENDOR_CITY;
using storage::VEN_VENDOR_FIRST;
using storage::VEN_VENDOR_LAST;
using storage::VEN_VENDOR_NAME;
using storage::VEN_VENDOR_PHONE;
using storage::VEN_VENDOR_STATE;

constexpr auto kHyphens = repeated<75>('-');
constexpr auto kAsterisks = repeated<79>('*');

// A line's first number is its last column, fields included: "VENDOR REPORT" at column 35 ends at
// 47, and the empty third line reaches 50 for the date at column 33.
constexpr SectionText kTitleText = section_text({{47, {{35, "VENDOR REPORT"}}}, {}, {50}});
constexpr Placement kTitleFields[] = {
    formatted_value(kTitleText, 3, 33, Value::kReportDate, kLongDatePicture),
};

constexpr SectionText kHeaderText = section_text({{77, {{70, "Page"}}}, {79, {{1, kAsterisks.view()}}}, {}});
constexpr Placement kHeaderFields[] = {
    formatted_value(kHeaderText, 1, 75, Value::kPage, kPageNumberPicture),
};

constexpr SectionText kDetailText = section_text({
    {77, {{3, kHyphens.view()}}},
    {72, {{7, "NAME :"}, {42, "CONTACT FIRST NAME :"}}},
    {76, {{4, "ADDRESS :"}, {43, "CONTACT LAST NAME :"}}},
    {76, {{4, "ADDRESS :"}, {44, "TELEPHONE NUMBER :"}}},
    {33, {{3, "CITY, ST :"}}},
    {77, {{3, kHyphens.view()}}},
});
// Widths end each line at its stated last column: the first name at 63, ten wide, ends at 72.
constexpr Placement kDetailFields[] = {
    string_field(kDetailText, 2, 14, VEN_VENDOR_NAME, 20),
    string_field(kDetailText, 2, 63, VEN_VENDOR_FIRST, 10),
    string_field(kDetailText, 3, 14, VEN_VENDOR_ADD1, 20),
    string_field(kDetailText, 3, 63, VEN_VENDOR_LAST, 14),
    string_field(kDetailText, 4, 14, VEN_VENDOR_ADD2, 20),
    string_field(kDetailText, 4, 63, VEN_VENDOR_PHONE, 14),
    string_field(kDetailText, 5, 14, VEN_VENDOR_CITY, 16),
    string_field(kDetailText, 5, 32, VEN_VENDOR_STATE, 2),
};

constexpr SectionText kTotalsText =
    section_text({{}, {79, {{1, kAsterisks.view()}}}, {77, {{45, "TOTAL NUMBER OF VENDORS :"}}}});
constexpr Placement kTotalsFields[] = {
    picture_variable(kTotalsText, 3, 71, Value::kVendorCount, kVendorCountPicture),
};

// Has no lines; the tests expect each section built from it to print a lone carriage return.
constexpr SectionText kLoneReturn = section_text({});

}  // namespace

// Leaves the line and page counters and the header and footer sections null, unlike VENDOR_REPORT.
constexpr ReportDef VENDOR_TITLE_REPORT{4, nullptr, nullptr, 64, nullptr, nullptr};
constexpr ReportDef VENDOR_REPORT{5,  &storage::Globals::LINE, &storage::Globals::PAGE,
                                  61, &VENDOR_HEADER,          &VENDOR_FOOTER};

constexpr SectionDef VENDOR_TITLE{&VENDOR_TITLE_REPORT, kTitleText.lines, kTitleText.view(), kTitleFields};
constexpr SectionDef VENDOR_HEADER{&VENDOR_REPORT, kHeaderText.lines, kHeaderText.view(), kHeaderFields};
constexpr SectionDef VENDOR_FOOTER{&VENDOR_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef VENDOR_GROUP_OPEN{&VENDOR_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef VENDOR_DETAIL{&VENDOR_REPORT, kDetailText.lines, kDetailText.view(), kDetailFields};
constexpr SectionDef VENDOR_GROUP_CLOSE{&VENDOR_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef VENDOR_TOTALS{&VENDOR_REPORT, kTotalsText.lines, kTotalsText.view(), kTotalsFields};

void print_vendor(RecordSource& source) {
  Reports& r = reports();
  bool end = false;
  r.vendor_count.assign(0);
  // Taken once before printing, so a clock change while reading does not reach the report.
  set_report_date_today();
  PRINT(VENDOR_TITLE);
  source.set();
  // Reads ahead into the vendor record buffer; an empty source sets end here, which skips both
  // group sections.
  read_step(source, end);
  OPEN(VENDOR_REPORT);
  break_check();
  if (!end) {
    PRINT(VENDOR_GROUP_OPEN);
    while (!end) {
      break_check();
      // Prints from the buffer the previous read_step filled, so the next read must come after it
      // or it would overwrite this vendor.
      PRINT(VENDOR_DETAIL);
      r.vendor_count.add(1);
      read_step(source, end);
    }
    PRINT(VENDOR_GROUP_CLOSE);
  }
  PRINT(VENDOR_TOTALS);
  CLOSE(VENDOR_REPORT);
}

}  // namespace report
