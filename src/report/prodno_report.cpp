#include "report/prodno_report.h"

#include "report/print_engine.h"
#include "screen/pictures.h"

namespace report {
namespace {

using screen::kExtendedPricePicture;
using screen::kLongDatePicture;
using screen::kPageNumberPicture;
using screen::kPricePicture;
using screen::kProductNumberPicture;
using screen::kQuantityPicture;
using screen::kTotalValuePicture;

constexpr auto kHyphens = repeated<79>('-');

constexpr SectionText kTitleText = section_text({{57, {{24, "INVENTORY REPORT BY PRODUCT NUMBER"}}}, {}});

constexpr SectionText kHeaderText = section_text({
    {75, {{68, "Page"}}},
    {57, {{24, "Inventory as of"}}},
    {79, {{1, kHyphens.view()}}},
    {80, {{1, "PRODUCT #      GENERAL DESCRIPTION         QUANTITY    PRICE      EXTENDED PRICE"}}},
    {79, {{1, kHyphens.view()}}},
});
constexpr Placement kHeaderFields[] = {
    formatted_value(kHeaderText, 1, 73, Value::kPage, kPageNumberPicture),
    formatted_value(kHeaderText, 2, 40, Value::kReportDate, kLongDatePicture),
};

constexpr SectionText kDetailText = section_text({{79}});
constexpr Placement kDetailFields[] = {
    formatted_field(kDetailText, 1, 2, storage::INV_PRODUCT_NO, kProductNumberPicture),
    string_field(kDetailText, 1, 11, storage::INV_PROD_DESC1, 30),
    formatted_field(kDetailText, 1, 44, storage::INV_QUANTITY, kQuantityPicture),
    formatted_field(kDetailText, 1, 53, storage::INV_PURCH_PRICE, kPricePicture),
    picture_variable(kDetailText, 1, 66, Value::kExtendedPrice, kExtendedPricePicture),
};

constexpr SectionText kTotalsText = section_text({{}, {79, {{42, "INVENTORY TOTAL VALUE"}}}});
constexpr Placement kTotalsFields[] = {
    picture_variable(kTotalsText, 2, 64, Value::kTotalValue, kTotalValuePicture),
};

constexpr SectionText kLoneReturn = section_text({});

// The read step with the extended price of the record read.
void read_product(RecordSource& source, bool& end) {
  read_step(source, end);
  if (!end)
    reports().extended_price.assign(field_value(storage::INV_QUANTITY) *
                                    field_value(storage::INV_PURCH_PRICE));
}

}  // namespace

constexpr ReportDef PRODNO_TITLE_REPORT{0, nullptr, nullptr, 64, nullptr, nullptr};
constexpr ReportDef PRODNO_REPORT{1,  &storage::Globals::LINE, &storage::Globals::PAGE,
                                  59, &PRODNO_HEADER,          &PRODNO_FOOTER};

constexpr SectionDef PRODNO_TITLE{&PRODNO_TITLE_REPORT, kTitleText.lines, kTitleText.view(), {}};
constexpr SectionDef PRODNO_HEADER{&PRODNO_REPORT, kHeaderText.lines, kHeaderText.view(), kHeaderFields};
constexpr SectionDef PRODNO_FOOTER{&PRODNO_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef PRODNO_GROUP_OPEN{&PRODNO_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef PRODNO_DETAIL{&PRODNO_REPORT, kDetailText.lines, kDetailText.view(), kDetailFields};
constexpr SectionDef PRODNO_GROUP_CLOSE{&PRODNO_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef PRODNO_TOTALS{&PRODNO_REPORT, kTotalsText.lines, kTotalsText.view(), kTotalsFields};

void print_prodno(RecordSource& source) {
  Reports& r = reports();
  bool end = false;
  r.total_value.assign(0);
  PRINT(PRODNO_TITLE);
  source.set();
  set_report_date_today();
  read_product(source, end);
  set_report_date_today();
  OPEN(PRODNO_REPORT);
  break_check();
  if (!end) {
    PRINT(PRODNO_GROUP_OPEN);
    while (!end) {
      break_check();
      PRINT(PRODNO_DETAIL);
      r.total_value.add(r.extended_price.value());
      set_report_date_today();
      read_product(source, end);
    }
    PRINT(PRODNO_GROUP_CLOSE);
  }
  PRINT(PRODNO_TOTALS);
  CLOSE(PRODNO_REPORT);
}

}  // namespace report
