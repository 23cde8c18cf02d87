// The word search on each of the nine tables: Ctrl-F (or F7) opens the
// prompt on the separator above the legend; Enter, or the key again, moves
// the bar to the next record whose text fields hold the text; past the last
// record it goes on from the first with a beep; nothing found beeps and the
// bar stays; Esc stops a long search; the locator works beside it.

#include "browse/table_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "browse/browse_test_world.h"
#include "browse/procedures.h"
#include "browse/table_test_cases.h"
#include "screen/key_codes.h"

namespace browse {
namespace {

namespace k = screen::keys;
using namespace storage;

using namespace table_cases;

class SearchTest : public TableWorld {
 protected:
  // Fills the table's file afresh with `count` records; `mark` is called on
  // each after the table's own fill.
  void fill(const TableCase& t, int count, const std::function<void(Record&, int)>& mark = {}) {
    storage::reset_engine();
    for (const FileDef* f : FILES) CREATE(*f);
    for (int i = 0; i < count; ++i)
      add(*t.file, [&](Record& r) {
        t.fill(r, i);
        if (mark) mark(r, i);
      });
    speaker.clear();
  }
  // The record shown under the bar: i of value(i), -1 for none.
  static int bar_record(const TableCase& t, const platform::CellGrid& g) {
    const int row = bar(t, g);
    if (!row) return -1;
    const std::string text = text_at(g, t.list_top + row - 1, t.bar_column, t.bar_width);
    for (size_t at = 0; (at = text.find('K', at)) != std::string::npos; ++at) {
      size_t end = at + 1;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      if (end > at + 1) return std::stoi(text.substr(at + 1, end - at - 1)) / 3;
    }
    return -1;
  }
};

// The file's last text field: hidden in most tables, the key in some.
const FieldDef& last_text_field(const FileDef& file) {
  const FieldDef* last = nullptr;
  for (const FieldDef* f : file.fields)
    if (f->type == FieldType::kString) last = f;
  return *last;
}

// Appends "zq" to a text field (blank fields become "zq").
void mark_field(Record& r, const FieldDef& f) {
  std::string text = r.get_string(f);
  text.erase(text.find_last_not_of(' ') + 1);
  r.set_string(f, text + "zq");
}

// On every table, a text in any one of the file's text fields is found,
// shown or not, from the first page to a record further down.
TEST_F(SearchTest, FindsTheTextInEachTextFieldOfEveryTable) {
  for (const TableCase& t : tables()) {
    for (const FieldDef* f : t.file->fields) {
      if (f->type != FieldType::kString) continue;
      SCOPED_TRACE(std::string(t.name) + " " + std::string(f->name));
      fill(t, 30, [f](Record& r, int i) {
        if (i == 20) mark_field(r, *f);
      });
      EXPECT_EQ(run(t.procedure, {kSearchKey, 'Z', 'q', k::kEnter}), End::kScriptEnded);
      ASSERT_EQ(screens.size(), 5u);
      EXPECT_EQ(message_line(t, screens[1]), line_with(t, "FIND: "));
      EXPECT_EQ(message_line(t, screens[3]), line_with(t, "FIND: Zq"));
      EXPECT_EQ(bar_record(t, screens[3]), 0);
      EXPECT_EQ(bar_record(t, last), 20);
      EXPECT_EQ(message_line(t, last), line_with(t, "FIND: Zq"));
      EXPECT_EQ(beeps(), 0);
    }
  }
}

// The search key again finds the next; past the last record the search goes
// on from the first with a beep; a text no record holds beeps and the bar
// stays; Esc closes the prompt and the locator takes typed characters again;
// F7 stands for Ctrl-F.
TEST_F(SearchTest, NextWrapNothingFoundAndTheLocatorBeside) {
  struct Step {
    int key;
    int bar;    // the record under the bar after the key
    int beeps;  // beeps so far
    std::string message;
  };
  // The locator types digits in the table by product number, letters
  // elsewhere: "25" finds product 30 (record 2), "k7" finds K72 (record 24).
  const auto steps_for = [](bool numeric) {
    const int located = numeric ? 2 : 24;
    return std::vector<Step>{
        {kSearchKey, 0, 0, "FIND: "},
        {'z', 0, 0, "FIND: z"},
        {'q', 0, 0, "FIND: zq"},
        {k::kEnter, 5, 0, "FIND: zq"},    // the first after the top
        {kSearchKey, 25, 0, "FIND: zq"},  // the same key: the next
        {kSearchKey, 5, 1, "FIND: zq"},   // past the last: from the first, with a beep
        {'x', 5, 1, "FIND: zqx"},
        {k::kEnter, 5, 2, "FIND: zqx"},  // nothing holds it: a beep, the bar stays
        {k::kBackspace, 5, 2, "FIND: zq"},
        {k::kEnter, 5, 2, "FIND: zq"},                     // a changed text starts at the highlighted record
        {k::kEsc, 5, 2, ""},                               // Esc closes the prompt, the table stays
        {numeric ? '2' : 'k', 0, 2, numeric ? "2" : "k"},  // the locator
        {numeric ? '5' : '7', located, 2, numeric ? "25" : "k7"},
        {kSearchFallbackKey, located, 2, "FIND: zq"},  // F7: the prompt again, the text kept
        {k::kEnter, located < 5 ? 5 : 25, 2, "FIND: zq"},
        {k::kDown, (located < 5 ? 5 : 25) + 1, 2, ""},  // a key of the table's own closes it and acts
    };
  };
  for (const TableCase& t : tables()) {
    SCOPED_TRACE(t.name);
    fill(t, 30, [&t](Record& r, int i) {
      if (i == 5 || i == 25) mark_field(r, last_text_field(*t.file));
    });
    const std::vector<Step> steps = steps_for(t.numeric);
    for (const Step& s : steps) keyboard.add({s.key});
    EXPECT_EQ(run(t.procedure, {}), End::kScriptEnded);
    ASSERT_EQ(screens.size(), steps.size() + 1);
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("after key " + std::to_string(i + 1));
      EXPECT_EQ(bar_record(t, screens[i + 1]), steps[i].bar);
      EXPECT_EQ(message_line(t, screens[i + 1]), line_with(t, steps[i].message));
    }
    EXPECT_EQ(beeps(), steps.back().beeps);
  }
}

// Among records of one key value (one category for thirty products) the
// bar lands on the very record that holds the text, and the table goes on
// from it.
TEST_F(SearchTest, FindsTheRecordAmongEqualKeys) {
  const TableCase& t = tables()[2];
  ASSERT_STREQ(t.name, "INV_CATEGORY");
  fill(t, 30, [](Record& r, int i) {
    r.set_string(storage::INV_CATEGORY, "SAME");
    r.set_string(INV_PROD_DESC1, value(i));
    if (i == 20) r.set_string(INV_SERIAL_NO, "zq");
  });
  EXPECT_EQ(run(t.procedure, {kSearchKey, 'z', 'q', k::kEnter, k::kEsc, k::kDown}), End::kScriptEnded);
  ASSERT_EQ(screens.size(), 7u);
  EXPECT_EQ(bar_record(t, screens[4]), 20);
  EXPECT_EQ(bar_record(t, last), 21);
  EXPECT_EQ(beeps(), 0);
}

// A clock that moves on by 0.05 s each time it is read.
class SteppingClock : public platform::Clock {
 public:
  platform::DateTime now() override {
    t_.hundredths += 5;
    if (t_.hundredths >= 100) t_.hundredths -= 100, ++t_.second;
    if (t_.second >= 60) t_.second -= 60, ++t_.minute;
    return t_;
  }

 private:
  platform::DateTime t_{2024, 5, 6, 10, 0, 0, 0};
};

// A search past 0.2 s shows its progress on the same line and reads the
// keyboard: Esc stops it with the bar and the page as they were (the page
// keys then move from there), whether it had gone past the last record or
// not; without Esc it runs to the record that holds the text.
TEST_F(SearchTest, EscStopsALongSearchWithTheBarWhereItWas) {
  const TableCase& t = tables()[0];
  ASSERT_STREQ(t.name, "INV_PROD_NO");
  fill(t, 2000, [](Record& r, int i) {
    if (i == 1500) r.set_string(INV_PROD_DESC2, "zq");
  });
  SteppingClock stepping;
  services().clock = &stepping;
  struct Case {
    const char* name;
    int first_key;  // moves the bar before the search (0: none)
    bool stop;
    int page_key;  // after the stop and Esc
    int bar_after_stop;
    int bar_after_page_key;
  };
  const Case cases[] = {
      {"from the top", 0, true, k::kPgDn, 0, 8},
      {"from the last record, past it", k::kCtrlPgDn, true, k::kPgUp, 1999, 1991},
      {"not stopped", 0, false, 0, 1500, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.first_key) keyboard.add({c.first_key});
    keyboard.add({kSearchKey, 'z', 'q', k::kEnter});
    if (c.stop) keyboard.add({k::kEsc, k::kEsc, c.page_key});
    EXPECT_EQ(run(t.procedure, {}), End::kScriptEnded);
    // The progress: 1024 of 2000 records read when the 0.2 s had passed.
    const auto progress = std::find_if(screens.begin(), screens.end(), [&](const platform::CellGrid& g) {
      return message_line(t, g).substr(1).starts_with(" SEARCHING  51% ");
    });
    if (!c.stop) {
      EXPECT_EQ(bar_record(t, last), c.bar_after_stop);
      continue;
    }
    ASSERT_NE(progress, screens.end());
    ASSERT_GE(screens.size(), 3u);
    const platform::CellGrid& stopped = screens[screens.size() - 2];
    EXPECT_EQ(bar_record(t, stopped), c.bar_after_stop);
    EXPECT_EQ(message_line(t, stopped), line_with(t, ""));
    EXPECT_EQ(bar_record(t, last), c.bar_after_page_key);
  }
  services().clock = &this->clock;
}

}  // namespace
}  // namespace browse
