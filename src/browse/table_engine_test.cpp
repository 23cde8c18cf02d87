// The table engine on small location files (LOC_DISPLAY: 10 rows) with key
// scripts: paging and scrolling at the edges, add, change and delete, the
// empty file, lookup mode and F1, and the locator's jumps.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "browse/browse_test_world.h"
#include "browse/procedures.h"
#include "screen/key_codes.h"

namespace browse {
namespace {

namespace k = screen::keys;
using storage::Action;
using storage::LOC_LOCATION;
using storage::LOCATION;

// LOC_DISPLAY's list on the whole screen: rows 6..15 from column 48, the
// location at column 49; the bar is white on red reversed.
constexpr int kTop = 6;
constexpr int kRows = 10;
constexpr int kBarColumn = 48;
constexpr int kValueColumn = 49;
constexpr uint8_t kBar = 0x74;

std::string name(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "L%02d", i);
  return buf;
}

// "L03".."L12" as a list.
std::vector<std::string> names(int first, int last) {
  std::vector<std::string> v;
  for (int i = first; i <= last; ++i) v.push_back(name(i));
  return v;
}

class TableTest : public testing_world::BrowseWorld {
 protected:
  void fill(int count) {
    for (int i = 1; i <= count; ++i) add_text(LOC_LOCATION, name(i));
  }
  // The non-blank list rows of a screen, top down, and the bar's row.
  std::vector<std::string> rows(const platform::CellGrid& g) const {
    std::vector<std::string> v;
    for (int r = 0; r < kRows; ++r) {
      std::string s = trimmed(text_at(g, kTop + r, kBarColumn, 22));
      if (!s.empty()) v.push_back(s);
    }
    return v;
  }
  int bar(const platform::CellGrid& g) const {
    for (int r = 0; r < kRows; ++r)
      if (attribute_at(g, kTop + r, kBarColumn) == kBar) return r + 1;
    return 0;
  }
  // Rows below the last filled one are blank in the box colour.
  void expect_blank_below(const platform::CellGrid& g, int filled) const {
    for (int r = filled; r < kRows; ++r) {
      EXPECT_EQ(text_at(g, kTop + r, kBarColumn, 22), std::string(22, ' '));
      EXPECT_EQ(attribute_at(g, kTop + r, kBarColumn + 5), 0x4F);
    }
  }
};

TEST_F(TableTest, PagingAndScrollingAtTheEdges) {
  struct Case {
    const char* what;
    int records;
    std::vector<int> keys;
    std::vector<std::string> page;
    int bar;
  };
  const int D = k::kDown, U = k::kUp;
  const Case cases[] = {
      {"a short file shows all from row 1", 3, {}, names(1, 3), 1},
      {"Down runs over the blank rows; the bar comes back to row 1", 3, {D, D, D}, names(1, 3), 1},
      {"PgDn on a short page: last filled row", 3, {k::kPgDn}, names(1, 3), 3},
      {"Ctrl-PgDn on a short page: last filled row", 3, {k::kCtrlPgDn}, names(1, 3), 3},
      {"PgUp on a short page: row 1", 3, {D, k::kPgUp}, names(1, 3), 1},
      {"Ctrl-PgUp on a short page: row 1", 3, {D, D, k::kCtrlPgUp}, names(1, 3), 1},
      {"Up on row 1 of a short page", 3, {U}, names(1, 3), 1},
      {"a full page: PgDn moves the bar to the last row", 10, {k::kPgDn}, names(1, 10), 10},
      {"Down at the bottom scrolls by one", 25, {D, D, D, D, D, D, D, D, D, D}, names(2, 11), 10},
      {"Down at the last record does nothing", 11, {D, D, D, D, D, D, D, D, D, D, D}, names(2, 11), 10},
      {"Up at the top scrolls back by one", 25, {k::kPgDn, U}, names(10, 19), 1},
      {"Up at the first record does nothing", 25, {U}, names(1, 10), 1},
      {"PgDn shows the next page, bar keeps its row", 25, {D, k::kPgDn}, names(11, 20), 2},
      {"PgDn near the end shows the last page", 25, {k::kPgDn, k::kPgDn}, names(16, 25), 1},
      {"PgDn on the last page: bar to the last row", 25, {k::kPgDn, k::kPgDn, k::kPgDn}, names(16, 25), 10},
      {"PgUp after PgDn: the first page, bar keeps its row",
       25,
       {D, D, D, k::kPgDn, k::kPgUp},
       names(1, 10),
       4},
      {"PgUp with fewer than a page before: the first page", 13, {k::kPgDn, k::kPgUp}, names(1, 10), 1},
      {"PgUp on the first page: bar to row 1", 25, {D, D, k::kPgUp}, names(1, 10), 1},
      {"Ctrl-PgDn: the last page, bar on the last row", 25, {k::kCtrlPgDn}, names(16, 25), 10},
      {"Ctrl-PgUp: the first page, bar on row 1", 25, {k::kCtrlPgDn, k::kCtrlPgUp}, names(1, 10), 1},
      {"Backspace without a search changes nothing", 25, {D, k::kBackspace}, names(1, 10), 2},
      {"typed text: the first record not below it on row 1", 25, {D, 'l', '1', '2'}, names(12, 21), 1},
      {"typed text beyond the last record: the last page, bar on the last row", 25, {'m'}, names(16, 25), 10},
      {"Shift-Tab on row 1 and Tab on the last row change nothing",
       10,
       {k::kShiftTab, k::kEnd, k::kTab},
       names(1, 10),
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storage::reset_engine();
    storage::CREATE(LOCATION);
    fill(c.records);
    speaker.clear();
    for (int key : c.keys) keyboard.add({key});
    EXPECT_EQ(run(LOC_DISPLAY, {}), End::kScriptEnded);
    EXPECT_EQ(rows(last), c.page);
    EXPECT_EQ(bar(last), c.bar);
    EXPECT_EQ(beeps(), 0);
    if (c.records < kRows) expect_blank_below(last, c.records);
  }
}

TEST_F(TableTest, UnlistedKeysBeepAndChangeNothing) {
  fill(12);
  EXPECT_EQ(run(LOC_DISPLAY, {k::kDown, k::kF1 + 4, k::kCtrlHome}), End::kScriptEnded);
  EXPECT_EQ(rows(last), names(1, 10));
  EXPECT_EQ(bar(last), 2);
  EXPECT_EQ(speaker.beeps().size(), 2u);
}

TEST_F(TableTest, EscAndCtrlEscLeaveAndRestoreTheScreen) {
  fill(5);
  const platform::CellGrid before = terminal.cells();
  for (int key : {k::kEsc, k::kCtrlEsc}) {
    EXPECT_EQ(run(LOC_DISPLAY, {k::kDown, key}), End::kReturned);
    EXPECT_EQ(terminal.cells(), before);
  }
}

// Each session edits a file of 25 locations through LOC_UPDATE and ends on
// the table; the page and bar afterwards, and the file on disk.
TEST_F(TableTest, PageAndBarAfterAddChangeAndDelete) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::string typed;  // typed into the form's field, then Enter
    std::vector<std::string> page;
    int bar;
    std::vector<std::string> added, removed;
  };
  const int D = k::kDown;
  auto with = [](std::vector<std::string> v, std::vector<std::string> extra) {
    v.insert(v.end(), extra.begin(), extra.end());
    std::sort(v.begin(), v.end());
    return v;
  };
  auto without = [](std::vector<std::string> v, const std::string& gone) {
    v.erase(std::find(v.begin(), v.end(), gone));
    return v;
  };
  const Case cases[] = {
      {"add: the page begins with the new record",
       {k::kIns},
       "L10A",
       with(names(11, 19), {"L10A"}),
       1,
       {"L10A"},
       {}},
      {"add among the last records: the last page",
       {k::kIns},
       "L24A",
       with(names(17, 25), {"L24A"}),
       9,
       {"L24A"},
       {}},
      {"change: the page at the new key position",
       {D, D, k::kEnter, k::kCtrlHome},
       "L20A",
       with(names(17, 25), {"L20A"}),
       5,
       {"L20A"},
       {"L03"}},
      {"change with Ctrl-Enter",
       {D, k::kCtrlEnter, k::kCtrlHome},
       "L05A",
       with(names(6, 14), {"L05A"}),
       1,
       {"L05A"},
       {"L02"}},
      {"delete on the first page",
       {D, D, k::kDel, k::kEnter},
       "",
       without(names(1, 11), "L03"),
       3,
       {},
       {"L03"}},
      {"delete inside the file",
       {k::kPgDn, D, D, k::kDel, k::kEnter},
       "",
       without(names(11, 21), "L13"),
       3,
       {},
       {"L13"}},
      {"cancelled add", {D, k::kIns, k::kEsc}, "", names(1, 10), 2, {}, {}},
      {"cancelled change", {k::kPgDn, D, k::kEnter, 'X', k::kCtrlEsc}, "", names(11, 20), 2, {}, {}},
      {"cancelled delete", {D, D, D, k::kDel, k::kEsc}, "", names(1, 10), 4, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storage::reset_engine();
    storage::CREATE(LOCATION);
    fill(25);
    for (int key : c.keys) keyboard.add({key});
    if (!c.typed.empty()) {
      keyboard.type(c.typed);
      keyboard.add({k::kEnter});
    }
    EXPECT_EQ(run(LOC_DISPLAY, {}), End::kScriptEnded);
    EXPECT_EQ(rows(last), c.page);
    EXPECT_EQ(bar(last), c.bar);
    std::vector<std::string> expected = names(1, 25);
    for (const auto& r : c.removed) expected = without(expected, r);
    expected = with(expected, c.added);
    EXPECT_EQ(on_disk(LOC_LOCATION), expected);
    expect_keys_sound(LOCATION);
  }
}

TEST_F(TableTest, DeleteBelowAPageBlanksTheFreedRow) {
  fill(10);
  EXPECT_EQ(run(LOC_DISPLAY, {k::kEnd, k::kDel, k::kCtrlEnter}), End::kScriptEnded);
  // The bar keeps row 10, now blank, so the list puts it on the first row.
  EXPECT_EQ(rows(last), names(1, 9));
  EXPECT_EQ(bar(last), 1);
  expect_blank_below(last, 9);
  EXPECT_EQ(on_disk(LOC_LOCATION), names(1, 9));
  expect_keys_sound(LOCATION);
}

TEST_F(TableTest, EmptyFileOpensTheAddFormAtOnce) {
  // Closing the form without adding closes the table too.
  EXPECT_EQ(run(LOC_DISPLAY, {k::kEsc}), End::kReturned);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(text_at(screens[0], 10, 25, 23), "INVENTORY LOCATION FORM");
  EXPECT_EQ(on_disk(LOC_LOCATION), std::vector<std::string>{});

  // Adding one record shows a one-row list with the bar on it.
  keyboard.type("FIRST");
  EXPECT_EQ(run(LOC_DISPLAY, {k::kEnter}), End::kScriptEnded);
  EXPECT_EQ(rows(last), std::vector<std::string>{"FIRST"});
  EXPECT_EQ(bar(last), 1);
  expect_blank_below(last, 1);
  EXPECT_EQ(on_disk(LOC_LOCATION), std::vector<std::string>{"FIRST"});
  expect_keys_sound(LOCATION);
}

TEST_F(TableTest, LookupMode) {
  using enum Action;
  fill(25);
  struct Case {
    const char* what;
    std::string value;
    std::vector<int> keys;
    End end;
    Action action;
    std::string buffer;  // record buffer on return
    std::vector<std::string> page;
    int bar;
    int form_wait = -1;  // a wait inside the change form
  };
  const Case cases[] = {
      {"Enter returns the row", "L07", {k::kDown, k::kEnter}, End::kReturned, kNone, "L08", names(7, 16), 2},
      {"opens on the first key not less", "L07A", {k::kEnter}, End::kReturned, kNone, "L08", names(8, 17), 1},
      {"past the last key: last page", "ZZZ", {k::kEnter}, End::kReturned, kNone, "L16", names(16, 25), 1},
      {"Esc returns the record found", "l20", {k::kEsc}, End::kReturned, kLookup, "L20", names(16, 25), 5},
      {"Esc after a refill: cleared record", "L05", {k::kPgDn, k::kEsc}, End::kReturned, kLookup, "", {}, 0},
      {"Ctrl-Enter opens the change form, not a choice",
       "L05",
       {k::kCtrlEnter, k::kEsc, k::kCtrlEsc},
       End::kReturned,
       kLookup,
       "L05",
       {},
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storage::globals().ACTION = Action::kLookup;
    buffer(LOCATION).set_string(LOC_LOCATION, c.value);
    for (int key : c.keys) keyboard.add({key});
    EXPECT_EQ(run(LOC_DISPLAY, {}), c.end);
    EXPECT_EQ(storage::globals().ACTION, c.action);
    EXPECT_EQ(trimmed(buffer(LOCATION).get_string(LOC_LOCATION)), c.buffer);
    ASSERT_FALSE(screens.empty());
    if (c.form_wait >= 0) {
      ASSERT_GT(screens.size(), static_cast<size_t>(c.form_wait));
      EXPECT_EQ(text_at(screens[c.form_wait], 10, 25, 23), "INVENTORY LOCATION FORM");
    }
    if (!c.page.empty()) {
      EXPECT_EQ(rows(screens.back()), c.page);
      EXPECT_EQ(bar(screens.back()), c.bar);
    }
  }
  EXPECT_EQ(on_disk(LOC_LOCATION), names(1, 25));
}

TEST_F(TableTest, LookupOnAnEmptyFile) {
  // The add form opens at once. The pass that added the record reads its
  // next key at the stop field, so the first key on the list already
  // comes with lookup mode back: Enter selects the new record.
  storage::globals().ACTION = Action::kLookup;
  keyboard.type("NEW");
  keyboard.add({k::kEnter, k::kEnter});
  EXPECT_EQ(run(LOC_DISPLAY, {}), End::kReturned);
  EXPECT_EQ(storage::globals().ACTION, Action::kNone);
  EXPECT_EQ(trimmed(buffer(LOCATION).get_string(LOC_LOCATION)), "NEW");
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_EQ(text_at(screens[0], 10, 25, 23), "INVENTORY LOCATION FORM");
  EXPECT_EQ(rows(screens[4]), std::vector<std::string>{"NEW"});
  EXPECT_EQ(on_disk(LOC_LOCATION), std::vector<std::string>{"NEW"});
  expect_keys_sound(LOCATION);

  // Left without a record, the lookup returns with ACTION still kLookup.
  storage::CREATE(LOCATION);
  storage::globals().ACTION = Action::kLookup;
  EXPECT_EQ(run(LOC_DISPLAY, {k::kEsc}), End::kReturned);
  EXPECT_EQ(storage::globals().ACTION, Action::kLookup);
}

TEST_F(TableTest, F1RebuildsThePageOnTheBarRecord) {
  fill(25);
  EXPECT_EQ(run(LOC_DISPLAY, {k::kPgDn, k::kDown, k::kDown, k::kDown, k::kF1, k::kEsc}), End::kScriptEnded);
  EXPECT_EQ(rows(last), names(14, 23));
  EXPECT_EQ(bar(last), 1);
  // Near the end: the last page, the bar on the same record.
  EXPECT_EQ(run(LOC_DISPLAY, {k::kCtrlPgDn, k::kUp, k::kF1, k::kEsc}), End::kScriptEnded);
  EXPECT_EQ(rows(last), names(16, 25));
  EXPECT_EQ(bar(last), 9);
}

// The description table: an oversold product's quantity shows its sign,
// and so does the extended price computed from it.
TEST_F(TableTest, NegativeQuantitiesShowTheirSign) {
  auto product = [this](int number, const char* description, int quantity, double price) {
    add(storage::INVENTRY, [&](storage::Record& r) {
      r.set_decimal(storage::INV_PRODUCT_NO, number);
      r.set_string(storage::INV_PROD_DESC1, description);
      r.set_decimal(storage::INV_QUANTITY, quantity);
      r.set_decimal(storage::INV_PURCH_PRICE, price);
    });
  };
  product(1, "STOCKED", 3, 1);
  product(2, "OVERSOLD", -2, 12.5);
  product(3, "RETURNED", -1234, 1000);
  EXPECT_EQ(run(INV_PROD_DES, {}), End::kScriptEnded);
  // Rows from screen row 11 in description order; quantity at column 37,
  // price at 46, extended price at 59.
  struct Row {
    std::string quantity, price, extended;
  };
  const Row rows[] = {
      {"     -2", "     $12.50", "       -$25.00"},
      {"  -1234", "  $1,000.00", "-$1,234,000.00"},
      {"      3", "      $1.00", "         $3.00"},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text_at(last, 11 + i, 37, 7), rows[i].quantity);
    EXPECT_EQ(text_at(last, 11 + i, 46, 11), rows[i].price);
    EXPECT_EQ(text_at(last, 11 + i, 59, 14), rows[i].extended);
  }
}

// A copy that opened the files read-only while another program changes
// them: between two keys the record a row shows may be deleted, or changed
// to another key. Enter, Ctrl-Enter and Del on such a row neither open the
// form nor choose the row: the beep, "RECORD NOT AVAILABLE" centred on row
// 25 (black on light gray) until the next key, and the page refilled where
// it stood, with the bar on the record now at the row's key. A row whose
// record is still in its place opens as always.
TEST_F(TableTest, AStaleRowInAReadOnlyCopyIsRefusedNotSwappedForAnother) {
  using storage::LOC_LOCATE;
  const std::string data = files.full_path("LOCATION.DAT");
  const std::string keys = files.full_path("LOCATION.K01");
  auto find = [](const std::string& value) {
    buffer(LOCATION).set_string(LOC_LOCATION, value);
    ASSERT_EQ(storage::GET(LOCATION, LOC_LOCATE), 0) << value;
  };
  auto delete_l03 = [&] {
    find("L03");
    ASSERT_EQ(storage::DELETE(LOCATION), 0);
  };
  auto rename_l03 = [&] {  // same record number and place in the key order, another key
    find("L03");
    buffer(LOCATION).set_string(LOC_LOCATION, "L03A");
    ASSERT_EQ(storage::PUT(LOCATION), 0);
  };
  const std::string kNotAvailable = std::string(30, ' ') + "RECORD NOT AVAILABLE" + std::string(30, ' ');
  std::vector<std::string> without_l03 = names(1, 11);
  without_l03.erase(without_l03.begin() + 2);
  std::vector<std::string> renamed = names(1, 10);
  renamed[2] = "L03A";

  struct Case {
    const char* what;
    std::function<void()> change;  // made by the other program
    Action action;
    std::vector<int> keys;  // the file changes before the last one is read
    bool refused;
    std::vector<std::string> page;  // when refused
    int bar;
  };
  const Case cases[] = {
      {"Enter on a deleted row",
       delete_l03,
       Action::kNone,
       {k::kDown, k::kDown, k::kEnter},
       true,
       without_l03,
       3},
      {"Del on a deleted row",
       delete_l03,
       Action::kNone,
       {k::kDown, k::kDown, k::kDel},
       true,
       without_l03,
       3},
      {"Ctrl-Enter on a renamed row",
       rename_l03,
       Action::kNone,
       {k::kDown, k::kDown, k::kCtrlEnter},
       true,
       renamed,
       3},
      {"Enter on a deleted row of a lookup",
       delete_l03,
       Action::kLookup,
       {k::kDown, k::kDown, k::kEnter},
       true,
       without_l03,
       3},
      {"Enter on a row still in its place",
       delete_l03,
       Action::kNone,
       {k::kDown, k::kDown, k::kDown, k::kDown, k::kEnter},
       false,
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storage::reset_engine();
    storage::CREATE(LOCATION);
    fill(12);
    ASSERT_EQ(storage::CLOSE(LOCATION), 0);
    const std::vector<uint8_t> data_before = files.bytes(data), keys_before = files.bytes(keys);
    ASSERT_EQ(storage::OPEN(LOCATION), 0);
    c.change();
    ASSERT_EQ(storage::CLOSE(LOCATION), 0);
    const std::vector<uint8_t> data_after = files.bytes(data), keys_after = files.bytes(keys);
    files.bytes(data) = data_before;
    files.bytes(keys) = keys_before;
    int error = 0;
    auto held = files.open(data, platform::Access::kReadWriteDenyWrite, error);
    ASSERT_TRUE(held);
    ASSERT_EQ(storage::OPEN(LOCATION), storage::kOpenedReadOnly);

    keyboard.on_wait([&] {
      if (keyboard.keys_left() == 1) {
        files.bytes(data) = data_after;
        files.bytes(keys) = keys_after;
      }
      if (keyboard.keys_left() == 0) last = terminal.cells();
    });
    speaker.clear();
    storage::globals().ACTION = c.action;
    buffer(LOCATION).set_string(LOC_LOCATION, "L01");
    for (int key : c.keys) keyboard.add({key});
    EXPECT_EQ(run(LOC_DISPLAY, {}), End::kScriptEnded);
    keyboard.on_wait(nullptr);
    const bool form_open = text_at(last, 10, 25, 23) == "INVENTORY LOCATION FORM";
    if (!c.refused) {
      EXPECT_TRUE(form_open);
      EXPECT_EQ(trimmed(buffer(LOCATION).get_string(LOC_LOCATION)), "L05");
      continue;
    }
    EXPECT_FALSE(form_open);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(text_at(last, 25, 1, 80), kNotAvailable);
    int black_on_gray = 0;
    for (int column = 1; column <= 80; ++column) black_on_gray += attribute_at(last, 25, column) == 0x70;
    EXPECT_EQ(black_on_gray, 80);
    EXPECT_EQ(rows(last), c.page);
    EXPECT_EQ(bar(last), c.bar);
    EXPECT_EQ(storage::globals().ACTION, c.action);
    EXPECT_EQ(files.bytes(data), data_after);  // nothing written
  }
}

}  // namespace
}  // namespace browse
