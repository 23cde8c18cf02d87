/*
 * Defines the inventory report by product number as constant tables handed to the generic
 * print_report. The title prints under its own report definition, which has no header, footer or
 * line and page variables. The paged report has a five-line header, a one-line detail per product,
 * two lines of totals, and empty footer and group sections. The Computed entry sets each product's
 * extended price, and the Accumulation adds it into the total value. print_prodno runs the
 * procedure over any record source.
 */
#include "report/prodno_report.h"

#include "report/print_engine.h"
#include "report/report_procedure.h"
#include "screen/pictures.h"
#include "storage/extended_price.h"
#include "storage/globals.h"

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

// Each line is its width and its texts by starting column; the empty second line adds a blank line
// under the title.
constexpr SectionText kTitleText = section_text({{57, {{24, "INVENTORY REPORT BY PRODUCT NUMBER"}}}, {}});

constexpr SectionText kHeaderText = section_text({
    {75, {{68, "Page"}}},
    {57, {{24, "Inventory as of"}}},
    {79, {{1, kHyphens.view()}}},
    {80, {{1, "PRODUCT #      GENERAL DESCRIPTION         QUANTITY    PRICE      EXTENDED PRICE"}}},
    {79, {{1, kHyphens.view()}}},
});
// The page number goes at column 73, after "Page" at 68, and the report date at column 40 of the
// second line.
constexpr Placement kHeaderFields[] = {
    formatted_value(kHeaderText, 1, 73, Value::kPage, kPageNumberPicture),
    formatted_value(kHeaderText, 2, 40, Value::kReportDate, kLongDatePicture),
};

// The extended price of each product (quantity times price), and the total
// value that adds them up.
constexpr ReportVariable kExtendedPrice{&kExtendedPricePicture};
constexpr ReportVariable kTotalValue{&kTotalValuePicture};

constexpr SectionText kDetailText = section_text({{79}});
constexpr Placement kDetailFields[] = {
    formatted_field(kDetailText, 1, 2, storage::INV_PRODUCT_NO, kProductNumberPicture),
    string_field(kDetailText, 1, 11, storage::INV_PROD_DESC1, 30),
    formatted_field(kDetailText, 1, 44, storage::INV_QUANTITY, kQuantityPicture),
    formatted_field(kDetailText, 1, 53, storage::INV_PURCH_PRICE, kPricePicture),
    picture_variable(kDetailText, 1, 66, kExtendedPrice),
};

// A blank line, then the label; the total value is placed at column 64 of that second line.
constexpr SectionText kTotalsText = section_text({{}, {79, {{42, "INVENTORY TOTAL VALUE"}}}});
constexpr Placement kTotalsFields[] = {
    picture_variable(kTotalsText, 2, 64, kTotalValue),
};

// A section with no lines, shared by the footer and both group sections.
constexpr SectionText kLoneReturn = section_text({});

// Quantity times price (storage/extended_price.h), exact in cents; the
// variable keeps it rounded to its picture.
double extended_price() {
  const storage::Record& product = storage::globals().record(storage::FileId::kInventory);
  // The cents are exact and the division gives dollars, e.g. 3 at 19.99 is 5997 cents, giving
  // 59.97.
  return static_cast<double>(storage::extended_price_cents(product.bytes().data())) / 100;
}
constexpr Computed kComputed[] = {{&kExtendedPrice, extended_price}};
constexpr Accumulation kAccumulations[] = {{&kTotalValue, &kExtendedPrice}};

}  // namespace

constexpr ReportDef PRODNO_TITLE_REPORT{0, nullptr, nullptr, 64, nullptr, nullptr};
// A page holds 59 body lines after its header; the empty footer pads a short page up to them.
constexpr ReportDef PRODNO_REPORT{1,  &storage::Globals::LINE, &storage::Globals::PAGE,
                                  59, &PRODNO_HEADER,          &PRODNO_FOOTER};

constexpr SectionDef PRODNO_TITLE{&PRODNO_TITLE_REPORT, kTitleText.lines, kTitleText.view(), {}};
constexpr SectionDef PRODNO_HEADER{&PRODNO_REPORT, kHeaderText.lines, kHeaderText.view(), kHeaderFields};
constexpr SectionDef PRODNO_FOOTER{&PRODNO_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef PRODNO_GROUP_OPEN{&PRODNO_REPORT, 0, kLoneReturn.view(), {}};
constexpr SectionDef PRODNO_DETAIL{&PRODNO_REPORT, kDetailText.lines, kDetailText.view(), kDetailFields};
constexpr SectionDef PRODNO_GROUP_CLOSE{&PRODNO_REPORT, 0, kLoneReturn.view(), {}};
// With 58 details on page 1, the 2 totals lines would make 60 of 59, so the totals start page 2.
constexpr SectionDef PRODNO_TOTALS{&PRODNO_REPORT, kTotalsText.lines, kTotalsText.view(), kTotalsFields};

namespace {
// date_each_record takes the report date again before each record is read, so a header printed
// after midnight shows the new day.
constexpr ReportProcedureDef kProcedure{.title = &PRODNO_TITLE,
                                        .report = &PRODNO_REPORT,
                                        .group_open = &PRODNO_GROUP_OPEN,
                                        .detail = &PRODNO_DETAIL,
                                        .group_close = &PRODNO_GROUP_CLOSE,
                                        .totals = &PRODNO_TOTALS,
                                        .computed = kComputed,
                                        .accumulations = kAccumulations,
                                        .date_each_record = true};

}  // namespace

void print_prodno(RecordSource& source) { print_report(kProcedure, source); }

}  // namespace report
