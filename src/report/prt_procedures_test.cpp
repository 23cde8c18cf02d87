// The three report procedures over real data files (the record engine on
// in-memory files), with the printer-ready prompt, the "Program Stop" window
// and the critical-error prompt on a virtual screen, installed as main()
// installs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory_files.h"
#include "platform/screen_dump.h"
#include "platform/signals.h"
#include "platform/virtual_terminal.h"
#include "report/expected_bytes.h"
#include "report/print_engine.h"
#include "report/procedures.h"
#include "report/test_world.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "screen/screen_state.h"
#include "storage/engine_state.h"
#include "storage/halt.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace report {
namespace {

using namespace report::testing;
namespace keys = screen::keys;

// Each test gets a new World of in-memory files, terminal, keyboard and printer, with the services
// installed and both data files created empty.
class ReportProcedures : public ::testing::Test {
 protected:
  ReportProcedures() {
    sys::install();
    // Set on every construction, so a Ctrl-Break checker that an earlier test put in reports()
    // does not carry over.
    reports().break_check = sys::check_break;
    EXPECT_EQ(storage::CREATE(storage::INVENTRY), 0);
    EXPECT_EQ(storage::CREATE(storage::VENDORS), 0);
  }

  // put fills the record buffer and ADD writes it. A failed ASSERT here ends only this helper, so
  // the message carries the product number.
  void add(const Product& p) {
    put(p);
    ASSERT_EQ(storage::ADD(storage::INVENTRY), 0) << p.number;
  }
  void add(const Vendor& v) {
    put(v);
    ASSERT_EQ(storage::ADD(storage::VENDORS), 0) << v.name;
  }
  // Runs a report procedure, answering the printer-ready prompt with Enter.
  void run(void (*procedure)()) {
    // The key is queued first because the procedure blocks on the prompt. keys_left of 0
    // afterwards shows the prompt took exactly this one key.
    keyboard.add({keys::kEnter});
    procedure();
    EXPECT_EQ(keyboard.keys_left(), 0u);
  }

  // world is declared before the references below, so it is built before they bind to its parts.
  World world;
  platform::MemoryFiles& files = world.files;
  platform::VirtualTerminal& terminal = world.terminal;
  platform::ScriptedKeyboard& keyboard = world.keyboard;
  platform::RecordingPrinter& printer = world.printer;
  platform::BreakFlag& break_flag = world.signals;

  // The screen's rows (1-based) each time a key is awaited.
  void record_waits() {
    // Row r goes into rows[r] from dump_row index r - 1, leaving rows[0] empty, so tests can index
    // by screen row.
    keyboard.on_wait([this] {
      std::vector<std::string> rows(26);
      for (int r = 1; r <= 25; ++r) rows[r] = platform::dump_row(terminal.cells(), r - 1);
      waits.push_back(rows);
    });
  }
  std::vector<std::vector<std::string>> waits;
};

// Product k: one of "ITEM" at $1.00.
std::string numbered_prodno(int k) {
  // Quantity 1 at $1.00 extends to $1.00, so sixty of these total $60.00.
  return prodno::detail(right(std::to_string(k), 6), "ITEM", "      1", "      $1.00", "         $1.00");
}

TEST_F(ReportProcedures, PrtProdnoPrintsTheFileInProductNumberOrderAfterThePrompt) {
  // Quantity 999,999 at $100 extends to 99,999,900, which fits. Product 5's 1,000,000 overflows
  // the extended picture, prints asterisks and adds 0 to the total.
  add({6, "dearest that fits", 999999, 100, "B"});
  add({1, "Widget", 3, 19.99, "A"});
  add({5, "too dear", 1000000, 100, "C"});
  add({3, "returned goods", -5, 10, "A"});
  add({9, "sold out", 1, 1, "A"});
  // A price of 1.005 is kept as $1.01, so the extension is 7 × 1.01 = 7.07, not 7.035.
  add({4, "rounded price", 7, 1.005, ""});
  ASSERT_EQ(storage::GET(storage::INVENTRY, 5), 0);  // product 9 goes again
  ASSERT_EQ(storage::DELETE(storage::INVENTRY), 0);
  // The prompt is on the screen, and nothing printed, while it waits.
  std::string prompt_row;
  // Starts at 1, so the check below also fails if the wait callback never ran.
  size_t printed_while_waiting = 1;
  keyboard.on_wait([&] {
    // Index 7 is screen row 8, the middle line of the prompt box.
    prompt_row = platform::dump_row(terminal.cells(), 7);
    printed_while_waiting = printer.bytes().size();
  });
  run(PRT_PRODNO);
  EXPECT_EQ(prompt_row, blanks(15) + "║   MAKE SURE THE PRINTER IS ON AND PRESS    ║" + blanks(19));
  EXPECT_EQ(printed_while_waiting, 0u);
  // The footer's padding drops by one per detail line: 57 for an empty file, 52 here with five
  // products.
  const std::string expected =
      prodno::title() + prodno::header("  1") + "\r" +
      prodno::detail("     1", "Widget", "      3", "     $19.99", "        $59.97") +
      prodno::detail("     3", "returned goods", "     -5", "     $10.00", "       -$50.00") +
      prodno::detail("     4", "rounded price", "      7", "      $1.01", "         $7.07") +
      prodno::detail("     5", "too dear", "1000000", "    $100.00", "**************") +
      prodno::detail("     6", "dearest that fits", " 999999", "    $100.00", "$99,999,900.00") + "\r" +
      // 59.97 - 50 + 7.07 + 0 + 99,999,900
      prodno::totals("  $99,999,917.04") + footer(57 - 5);
  EXPECT_EQ(printer.bytes(), expected);
  // Exactly one finish per run.
  EXPECT_EQ(printer.finishes(), 1);
  // The prompt has gone: the screen is blank again.
  EXPECT_EQ(platform::dump_row(terminal.cells(), 7), std::string(80, ' '));
}

TEST_F(ReportProcedures, SecondRunStartsAgainAtPageOne) {
  // Added in descending order, so key order differs from record order. Fifty-nine products fill
  // page 1 (padding 0) and the sixtieth starts page 2, with 56 lines of padding.
  for (int k = 60; k >= 1; --k) add({double(k), "ITEM", 1, 1, ""});
  std::string expected = prodno::title() + prodno::header("  1") + "\r";
  for (int k = 1; k <= 59; ++k) expected += numbered_prodno(k);
  expected += footer(0) + prodno::header("  2") + numbered_prodno(60) + "\r" +
              prodno::totals("          $60.00") + footer(56);
  // Both passes must match the same bytes, including "  1" on the first page, so each run starts
  // its page count again.
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    printer.clear();
    run(PRT_PRODNO);
    EXPECT_EQ(printer.bytes(), expected);
  }
}

// Locations that differ only in letter case sort together and keep the order they were added:
// "shelf 1" (product 9) comes before "SHELF 1" (product 3). Product 2 has no key entry, so it
// never prints.
TEST_F(ReportProcedures, PrtLocateListsEqualLocationsInRecordOrder) {
  add({5, "first on shelf 2", 1, 2, "SHELF 2"});
  add({9, "first on shelf 1", 3, 4, "shelf 1"});
  add({1, "second on shelf 2", 5, 6, "Shelf 2"});
  add({3, "second on shelf 1", 7, 8, "SHELF 1"});
  add({2, "no location", 9, 9, ""});  // an empty location has no key entry
  add({7, "in the back", 1, 0.5, "BACK"});
  run(PRT_LOCATE);
  const std::string expected =
      locate::title() + locate::header("  1") + "\r" +
      locate::detail("BACK", "     7", "in the back", "      1", "      $0.50") +
      locate::detail("shelf 1", "     9", "first on shelf 1", "      3", "      $4.00") +
      locate::detail("SHELF 1", "     3", "second on shelf 1", "      7", "      $8.00") +
      locate::detail("SHELF 2", "     5", "first on shelf 2", "      1", "      $2.00") +
      locate::detail("Shelf 2", "     1", "second on shelf 2", "      5", "      $6.00") + "\r" + "\r" +
      footer(59 - 10);
  EXPECT_EQ(printer.bytes(), expected);
}

// Names compare without case, so the two ACME entries stay in the order added. The empty file pads
// 58 = 61 − 3, and each vendor takes six lines, so four vendors leave 61 − 24 − 3 = 34.
TEST_F(ReportProcedures, PrtVendorListsVendorsByNameAndCountsThem) {
  const Vendor zeta{"Zeta Supply", "1 Oak Rd", "", "Dover", "DE", "Lane", "Lois", ""};
  const Vendor acme1{"ACME TOOLS", "12 MAIN ST", "SUITE 4", "SPRINGFIELD",
                     "IL",         "Smith",      "John",    "(217) 555-0100"};
  const Vendor acme2{"acme tools", "9 ELM ST", "", "SHELBYVILLE", "IL", "Jones", "Ann", ""};
  const Vendor beta{"Beta Parts", "77 Pine", "", "Austin", "TX", "Ng", "Al", "512-555-0199"};
  add(zeta);
  add(acme1);
  add(beta);
  add(acme2);
  run(PRT_VENDOR);
  EXPECT_EQ(printer.bytes(), vendor::title() + vendor::header("  1") + "\r" + vendor::detail(acme1) +
                                 vendor::detail(acme2) + vendor::detail(beta) + vendor::detail(zeta) + "\r" +
                                 vendor::totals("      4") + footer(61 - 4 * 6 - 3));
}

// With no record, neither group section prints, but the totals still do ($0.00, a count of 0). The
// footer then pads the single page.
TEST_F(ReportProcedures, EmptyFilesPrintHeadersTotalsAndPadding) {
  struct Case {
    void (*procedure)();
    std::string expected;
  };
  const Case cases[] = {
      {PRT_PRODNO, prodno::title() + prodno::header("  1") + prodno::totals("           $0.00") + footer(57)},
      {PRT_LOCATE, locate::title() + locate::header("  1") + "\r" + footer(59)},
      {PRT_VENDOR, vendor::title() + vendor::header("  1") + vendor::totals("      0") + footer(58)},
  };
  for (const Case& c : cases) {
    printer.clear();
    run(c.procedure);
    EXPECT_EQ(printer.bytes(), c.expected);
  }
}

// ---- Ctrl-Break and refused writes ------------------------------------------------

// Ctrl-Break is pressed just before break check number `break_at`.
int break_at = 0;
// checks counts calls to the break check; each break test resets it to 0 before its run.
int checks = 0;
void break_check_pressing_at() {
  // The break is raised just before the real check, so that same call sees it and shows the
  // Program Stop window.
  if (++checks == break_at) platform::services().signals->raise_break();
  sys::check_break();
}

TEST_F(ReportProcedures, CtrlBreakDuringAReportStopsOnceAndEnterGoesOnWithoutLossOrRepeat) {
  for (int k = 1; k <= 100; ++k) add({double(k), "ITEM", 1, 1, ""});
  run(PRT_PRODNO);
  const std::string clean = printer.bytes();
  // Installed after the clean run, so only the interrupted runs' waits are recorded.
  record_waits();
  // During the prompt, before the first record, in the middle, before the end.
  for (int at : {5, 10, 70, 200}) {
    SCOPED_TRACE(at);
    printer.clear();
    waits.clear();
    checks = 0;
    break_at = at;
    // Stays in place for all four passes, because the fixture resets the checker only when it is
    // constructed.
    reports().break_check = break_check_pressing_at;
    // Two keys are needed, so the keys are queued here rather than through run.
    keyboard.add({keys::kEnter, keys::kEnter});  // the prompt, then the stop window
    PRT_PRODNO();
    EXPECT_EQ(keyboard.keys_left(), 0u);
    ASSERT_EQ(waits.size(), 2u);
    // waits rows are 1-based: row 11 holds the window title and row 13 its Ctrl-Break line. The
    // dump_row index 12 checked afterwards is that same row 13, now cleared.
    EXPECT_NE(waits[1][11].find("Program Stop"), std::string::npos);
    EXPECT_NE(waits[1][13].find(blanks(19) + "Ctrl-Break" + blanks(19)), std::string::npos);
    // Each pass matches the clean run byte for byte, so the stop neither dropped nor repeated a
    // section.
    EXPECT_EQ(printer.bytes(), clean);
    EXPECT_EQ(platform::dump_row(terminal.cells(), 12), std::string(80, ' '));
  }
}

TEST_F(ReportProcedures, CtrlBreakThenEscEndsTheProgramWithWhatWasPrintedSent) {
  for (int k = 1; k <= 100; ++k) add({double(k), "ITEM", 1, 1, ""});
  run(PRT_PRODNO);
  const std::string clean = printer.bytes();
  printer.clear();
  checks = 0;
  break_at = 70;  // about thirty products in: less than one block of output
  reports().break_check = break_check_pressing_at;
  keyboard.add({keys::kEnter, keys::kEsc});
  try {
    PRT_PRODNO();
    ADD_FAILURE() << "the report went on";
  } catch (const sys::ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  const std::string& sent = printer.bytes();
  // The output sent is a prefix of the clean run that reaches past the title and page header.
  EXPECT_GT(sent.size(), (prodno::title() + prodno::header("  1")).size());
  EXPECT_EQ(sent, clean.substr(0, sent.size()));
  // LF CR CR is how every non-empty section text ends, so the cut fell between sections.
  EXPECT_EQ(sent.substr(sent.size() - 3), "\n\r\r");  // whole sections only
  // One finish comes from the clean run. The other comes from print_over's catch, which lets
  // ProgramExit through after finishing the output.
  EXPECT_EQ(printer.finishes(), 2);
}

TEST_F(ReportProcedures, RefusedWriteShowsTheCriticalErrorPromptAndRetryWritesTheBytesAgain) {
  // Every record has the same location, so all 200 come in record order.
  for (int k = 1; k <= 200; ++k) add({double(k), "ITEM", 1, 1, "BIN"});
  run(PRT_LOCATE);
  const std::string clean = printer.bytes();
  printer.clear();
  record_waits();
  printer.refuse(2, {platform::FailureKind::kNotReady, platform::kNotReady, "PRN"}, 100);
  keyboard.add({keys::kEnter, 'r', 'R'});  // the printer-ready prompt, then Retry twice
  PRT_LOCATE();
  EXPECT_EQ(keyboard.keys_left(), 0u);
  // Three waits: the printer-ready prompt, then the critical-error prompt once for each Retry.
  ASSERT_EQ(waits.size(), 3u);
  for (int prompt : {1, 2}) {
    EXPECT_NE(waits[prompt][10].find("Error on Printer "), std::string::npos);
    EXPECT_NE(waits[prompt][11].find("Printer off-line"), std::string::npos);
  }
  // Output identical to the clean run shows each retried write neither lost nor doubled bytes.
  EXPECT_EQ(printer.bytes(), clean);
}

// The text format: the raw bytes with every CR dropped, code page 437 as
// UTF-8, and a form feed in front of the page header of every page after the
// first; the raw format (the default) is what every other test here checks.
TEST_F(ReportProcedures, TextFormatIsUtf8WithLfLineEndsAndAFormFeedBeforeEachNewPage) {
  // Product 2's description and the vendor name carry non-ASCII bytes that the text format must
  // convert. 130 products run PRT_PRODNO to exactly three pages.
  for (int k = 1; k <= 130; ++k) add({double(k), k == 2 ? "caf\x82 cr\x8Ame" : "ITEM", 1, 1, "A"});
  add(Vendor{"S\x99REN & CO"});
  for (void (*procedure)() : {PRT_PRODNO, PRT_VENDOR}) {
    printer.clear();
    // Set back to raw on every pass, because the previous procedure's text run left the format at
    // text.
    reports().output.set_format(PrintFormat::kRaw);
    run(procedure);
    const std::string raw = printer.bytes();
    printer.clear();
    reports().output.set_format(PrintFormat::kText);
    run(procedure);
    const std::string text = printer.bytes();

    // Expected text is derived from the raw bytes: a form feed before the page 2 and 3 headers,
    // every CR dropped, then each listed byte replaced by its UTF-8 sequence.
    std::string expected = raw;
    int pages = 0;
    // The single vendor fits on one page, so PRT_VENDOR expects no form feed and pages stays 0.
    if (procedure == PRT_PRODNO) {
      for (const char* page : {"  2", "  3"}) {
        const std::string header = prodno::header(page);
        const size_t at = expected.find(header);
        ASSERT_NE(at, std::string::npos) << page;
        expected.insert(at, "\f");
        ++pages;
      }
      ASSERT_EQ(expected.find(prodno::header("  4")), std::string::npos);
    }
    std::erase(expected, '\r');
    for (auto [from, to] : {std::pair{"\x82", "\xC3\xA9"}, {"\x8A", "\xC3\xA8"}, {"\x99", "\xC3\x96"}})
      for (size_t at; (at = expected.find(from)) != std::string::npos;) expected.replace(at, 1, to);
    EXPECT_EQ(text, expected);
    // Counting the form feeds shows there is none before the first page's header.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages);
    EXPECT_NE(text.find(procedure == PRT_PRODNO ? "café crème" : "SÖREN & CO"), std::string::npos);
  }
}

}  // namespace
}  // namespace report
