/*
 * Describes the location-order report as constant section tables and prints it through the engine.
 * The title goes out on a separate report with no header, footer or counters; the main report's
 * header carries the report date and page, and its detail placements copy fields of the current
 * inventory record into the second of two lines. print_locate reads one record ahead, so each
 * detail prints the record fetched by the read before it, and the report date is set again after
 * every read.
 */
#include "report/locate_report.h"

#include "report/print_engine.h"
#include "screen/pictures.h"

namespace report {
namespace {

using screen::kLongDatePicture;
using screen::kPageNumberPicture;
using screen::kPricePicture;
using screen::kProductNumberPicture;
using screen::kQuantityPicture;

constexpr auto kHyphens = repeated<79>('-');

constexpr SectionText kTitleText = section_text({{57, {{22, "INVENTORY REPORT BY PRODUCT LOCATION"}}}, {}});

constexpr SectionText kHeaderText = section_text({
    {56, {{23, "Inventory as of"}}},
    {75, {{68, "Page"}}},
    {79, {{1, kHyphens.view()}}},
    {79, {{2, "PRODUCT LOCATION   PRODUCT #     PRODUCT DESCRIPTION      QUANTITY  UNIT PRICE"}}},
    {79, {{1, kHyphens.view()}}},
});
constexpr Placement kHeaderFields[] = {
    formatted_value(kHeaderText, 1, 39, Value::kReportDate, kLongDatePicture),
    formatted_value(kHeaderText, 2, 73, Value::kPage, kPageNumberPicture),
};

constexpr SectionText kDetailText = section_text({{}, {78}});
// Columns follow from the widths: 1 + 20 + 1 = 22, 22 + 6 + 1 = 29, 29 + 30 + 1 = 60, 60 + 7 + 1 =
// 68.
constexpr Placement kDetailFields[] = {
    string_field(kDetailText, 2, 1, storage::INV_LOCATION, 20),
    formatted_field(kDetailText, 2, 22, storage::INV_PRODUCT_NO, kProductNumberPicture),
    string_field(kDetailText, 2, 29, storage::INV_PROD_DESC1, 30),
    formatted_field(kDetailText, 2, 60, storage::INV_QUANTITY, kQuantityPicture),
    formatted_field(kDetailText, 2, 68, storage::INV_PURCH_PRICE, kPricePicture),
};

constexpr SectionText kLoneReturn = section_text({});

}  // namespace

constexpr ReportDef LOCATE_TITLE_REPORT{2, nullptr, nullptr, 64, nullptr, nullptr};
// Page length 59 counts body lines only: 29 two-line details use 58, and a 30th would make 60, so
// it opens page 2 after one line of padding.
constexpr ReportDef LOCATE_REPORT{3,  &storage::Globals::LINE, &storage::Globals::PAGE,
                                  59, &LOCATE_HEADER,          &LOCATE_FOOTER};

constexpr SectionDef LOCATE_TITLE{&LOCATE_TITLE_REPORT, kTitleText.lines, kTitleText.view(), {}};
constexpr SectionDef LOCATE_HEADER{&LOCATE_REPORT, kHeaderText.lines, kHeaderText.view(), kHeaderFields};
// These sections have zero lines: they write their text but never count against the page.
constexpr SectionDef LOCATE_FOOTER{&LOCATE_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef LOCATE_GROUP_OPEN{&LOCATE_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef LOCATE_DETAIL{&LOCATE_REPORT, kDetailText.lines, kDetailText.view(), kDetailFields};
constexpr SectionDef LOCATE_GROUP_CLOSE{&LOCATE_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef LOCATE_TOTALS{&LOCATE_REPORT, 0, kLoneReturn.view(), {}};

void print_locate(RecordSource& source) {
  bool end = false;
  PRINT(LOCATE_TITLE);
  source.set();
  set_report_date_today();
  read_step(source, end);
  set_report_date_today();
  OPEN(LOCATE_REPORT);
  break_check();
  // An empty source skips the group sections, but the totals and the closing footer still print.
  if (!end) {
    PRINT(LOCATE_GROUP_OPEN);
    while (!end) {
      break_check();
      PRINT(LOCATE_DETAIL);
      set_report_date_today();
      read_step(source, end);
    }
    PRINT(LOCATE_GROUP_CLOSE);
  }
  PRINT(LOCATE_TOTALS);
  CLOSE(LOCATE_REPORT);
}

}  // namespace report
