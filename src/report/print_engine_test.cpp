#include "report/print_engine.h"

#include <gtest/gtest.h>

#include "report/prodno_report.h"
#include "report/report_procedure.h"
#include "report/test_world.h"
#include "screen/pictures.h"

namespace report {
namespace {

using namespace report::testing;

// A small report: a one-line header "P###", two-line bodies, 4 body lines
// per page, and a one-line footer that shows LINE.
constexpr SectionText kHeaderText = section_text({{4, {{1, "P"}}}});
constexpr Placement kHeaderFields[] = {
    formatted_value(kHeaderText, 1, 2, Value::kPage, screen::kPageNumberPicture)};
constexpr SectionText kBodyText = section_text({{1, {{1, "A"}}}, {1, {{1, "B"}}}});
constexpr SectionText kFooterText = section_text({{4, {{1, "L"}}}});
constexpr Placement kFooterFields[] = {
    formatted_value(kFooterText, 1, 2, Value::kLine, screen::kPageNumberPicture)};
extern const ReportDef kSmall;
constexpr SectionDef kHeader{&kSmall, 1, kHeaderText.view(), kHeaderFields};
constexpr SectionDef kBody{&kSmall, 2, kBodyText.view(), {}};
constexpr SectionDef kFooter{&kSmall, 1, kFooterText.view(), kFooterFields};
constexpr ReportDef kSmall{7, &storage::Globals::LINE, &storage::Globals::PAGE, 4, &kHeader, &kFooter};

TEST(ReportEngine, PagesLinesAndFooterPadding) {
  World world;
  OPEN(kSmall);
  EXPECT_EQ(storage::globals().line(), 2);  // header lines + 1
  PRINT(kBody);
  PRINT(kBody);  // fits exactly
  EXPECT_EQ(storage::globals().line(), 6);
  PRINT(kBody);  // starts page 2
  EXPECT_EQ(storage::globals().page(), 2);
  CLOSE(kSmall);
  const std::string header1 = "P  1\n\r\r";
  const std::string body = "A\n\rB\n\r\r";
  // Page 1's footer has no padding and shows LINE 6; page 2's pads 2 lines
  // and shows 4 + 2.
  EXPECT_EQ(world.printer.bytes(),
            header1 + body + body + "\r" + "L  6\n\r\r" + "P  2\n\r\r" + body + "\r\n\n" + "L  6\n\r\r");
  EXPECT_EQ(world.printer.finishes(), 1);
}

TEST(ReportEngine, PageNumberKeepsThreeDigits) {
  World world;
  OPEN(kSmall);
  for (int k = 0; k < 2 * 1000; ++k) PRINT(kBody);  // two bodies per page
  EXPECT_EQ(storage::globals().page(), 0);          // page 1000
  reports().output.flush();
  world.printer.clear();
  PRINT(kBody);
  reports().output.flush();
  // Page 1001.
  EXPECT_EQ(world.printer.bytes(), "\rL  6\n\r\rP  1\n\r\rA\n\rB\n\r\r");
}

// A report with variables of its own, unknown to the engine: each product's
// quantity doubled, their sum and the number of products. No header,
// footer or paging, so the bytes are the sections alone.
constexpr ReportVariable kDoubled{&screen::kQuantityPicture};
constexpr ReportVariable kSum{&screen::kQuantityPicture};
constexpr ReportVariable kCount{&screen::kVendorCountPicture};
constexpr SectionText kOneLetter = section_text({{1, {{1, "T"}}}});
constexpr SectionText kLine = section_text({{7}});
constexpr Placement kLineFields[] = {picture_variable(kLine, 1, 1, kDoubled)};
constexpr SectionText kSums = section_text({{14}});
constexpr Placement kSumsFields[] = {picture_variable(kSums, 1, 1, kSum),
                                     picture_variable(kSums, 1, 8, kCount)};
constexpr SectionText kReturn = section_text({});
extern const ReportDef kOwn;
constexpr SectionDef kOwnTitle{&kOwn, 1, kOneLetter.view(), {}};
constexpr SectionDef kOwnGroup{&kOwn, 0, kReturn.view(), {}};
constexpr SectionDef kOwnDetail{&kOwn, 1, kLine.view(), kLineFields};
constexpr SectionDef kOwnTotals{&kOwn, 1, kSums.view(), kSumsFields};
constexpr ReportDef kOwn{6, nullptr, nullptr, 0, nullptr, nullptr};
double doubled_quantity() { return 2 * field_value(storage::INV_QUANTITY); }
constexpr Computed kOwnComputed[] = {{&kDoubled, doubled_quantity}};
constexpr Accumulation kOwnTotalsKept[] = {{.total = &kSum, .addend = &kDoubled},
                                           {.total = &kCount, .constant = 1}};
constexpr ReportProcedureDef kOwnProcedure{.title = &kOwnTitle,
                                           .report = &kOwn,
                                           .group_open = &kOwnGroup,
                                           .detail = &kOwnDetail,
                                           .group_close = &kOwnGroup,
                                           .totals = &kOwnTotals,
                                           .computed = kOwnComputed,
                                           .accumulations = kOwnTotalsKept};

TEST(ReportEngine, ReportsDeclareTheirOwnVariablesAndTotals) {
  World world;
  // The second run starts its totals again from 0; the first leaves them
  // and the computed value of its last product behind.
  struct Case {
    std::vector<double> quantities;
    std::string bytes;
  };
  const Case cases[] = {
      {{2, 3, 4}, "T\n\r\r\r      4\n\r\r      6\n\r\r      8\n\r\r\r     18      3\n\r\r"},
      {{5}, "T\n\r\r\r     10\n\r\r\r     10      1\n\r\r"},
      {{}, "T\n\r\r      0      0\n\r\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantities.size());
    std::vector<Product> list;
    for (double q : c.quantities) list.push_back({1, "", q, 0, ""});
    Products source(list);
    world.printer.clear();
    print_report(kOwnProcedure, source);
    EXPECT_EQ(world.printer.bytes(), c.bytes);
  }
}

// ---- refused printer writes ---------------------------------------------------

int handler_calls = 0;
platform::DeviceFailure last_failure;
platform::Choice answer = platform::Choice::kRetry;

platform::Choice answer_handler(const platform::DeviceFailure& failure) {
  ++handler_calls;
  last_failure = failure;
  return answer;
}

std::vector<Product> products(int count) {
  std::vector<Product> list;
  for (int k = 1; k <= count; ++k) list.push_back({double(k), "PART", 2, 3.5, ""});
  return list;
}

// The bytes and the number of printer writes of a run without refusals.
struct CleanRun {
  std::string bytes;
  int writes = 0;
};
CleanRun clean_run(int count) {
  World world;
  Products source(products(count));
  print_prodno(source);
  return {world.printer.bytes(), world.printer.writes()};
}

constexpr platform::DeviceFailure kOffLine{platform::FailureKind::kNotReady, platform::kNotReady, "PRN"};

TEST(ReportEngine, RetryHandsTheRefusedBytesOverAgainWithoutLossOrDuplicates) {
  struct Case {
    int products;
    int refusals;
    size_t taken;  // bytes the printer took from each refused write
  };
  const Case cases[] = {{0, 1, 10}, {0, 3, 0}, {200, 1, 1000}, {200, 2, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.products);
    SCOPED_TRACE(c.refusals);
    const CleanRun clean = clean_run(c.products);
    World world;
    Products source(products(c.products));
    handler_calls = 0;
    answer = platform::Choice::kRetry;
    platform::set_critical_error_handler(answer_handler);
    world.printer.refuse(c.refusals, kOffLine, c.taken);
    print_prodno(source);
    EXPECT_EQ(world.printer.bytes(), clean.bytes);
    EXPECT_EQ(handler_calls, c.refusals);
    EXPECT_EQ(last_failure.kind, platform::FailureKind::kNotReady);
    EXPECT_EQ(world.printer.writes(), clean.writes + c.refusals);
  }
}

TEST(ReportEngine, IgnoreDropsOnlyTheRefusedBytes) {
  const std::string expected = clean_run(0).bytes;  // one block
  World world;
  handler_calls = 0;
  answer = platform::Choice::kIgnore;
  platform::set_critical_error_handler(answer_handler);
  world.printer.refuse(1, kOffLine, 10);
  Products source(products(0));
  print_prodno(source);
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(world.printer.bytes(), expected.substr(0, 10));
  // The next report prints whole.
  world.printer.clear();
  Products again(products(0));
  print_prodno(again);
  EXPECT_EQ(world.printer.bytes(), expected);
}

TEST(ReportEngine, AbortEndsTheRunAndIsTheDefault) {
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed);
    World world;
    handler_calls = 0;
    answer = platform::Choice::kAbort;
    if (installed) platform::set_critical_error_handler(answer_handler);
    world.printer.refuse(1, kOffLine, 10);
    Products source(products(3));
    EXPECT_THROW(print_prodno(source), platform::ProgramAbort);
    EXPECT_EQ(handler_calls, installed ? 1 : 0);
    EXPECT_EQ(world.printer.bytes().size(), 10u);
    EXPECT_EQ(reports().output.pending(), 0u);
  }
}

TEST(ReportEngine, NoPrinterIsNotReady) {
  World world;
  platform::Services none;
  none.clock = &world.clock;
  platform::ServicesScope scope(none);
  handler_calls = 0;
  answer = platform::Choice::kIgnore;
  platform::set_critical_error_handler(answer_handler);
  Products source(products(0));
  print_prodno(source);
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(last_failure.kind, platform::FailureKind::kNotReady);
}

int break_checks = 0;

TEST(ReportEngine, BreakCheckRunsBeforeEveryRecord) {
  World world;
  break_checks = 0;
  reports().break_check = [] { ++break_checks; };
  Products source(products(3));
  print_prodno(source);
  // The end-of-file test of each of the four read steps, the test before the
  // loop and the loop's test before each of the three records.
  EXPECT_EQ(break_checks, 4 + 1 + 3);
}

}  // namespace
}  // namespace report
