// The locator on each of the nine tables: typed characters jump to the first
// record whose key is not below the search text, shown on the separator
// above the legend; Backspace shortens the text; any other key ends the
// search and acts as always. Each keystroke reads at most a page of records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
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

// Counts the records read from the data files (reads of at least a record,
// past the header; not the short reads of a slot's status) and every read
// of a key file, through the test world's in-memory files.
class CountingFiles : public platform::Files {
 public:
  explicit CountingFiles(platform::Files& inner) : inner_(inner) {}
  struct Counts {
    long records = 0;
    long key_reads = 0;
  };
  std::unique_ptr<platform::File> open(const std::string& path, platform::Access a, int& error) override {
    auto f = inner_.open(path, a, error);
    if (!f) return f;
    size_t record_length = 0;  // 0: a key file
    for (const FileDef* def : FILES)
      if (path.ends_with("/" + std::string(def->name) + ".DAT") || path == std::string(def->name) + ".DAT")
        record_length = def->record_length;
    return std::make_unique<Counted>(std::move(f), *this, record_length);
  }
  int remove(const std::string& p) override { return inner_.remove(p); }
  bool exists(const std::string& p) override { return inner_.exists(p); }
  std::string full_path(const std::string& n) override { return inner_.full_path(n); }
  int sync_directory(const std::string& p) override { return inner_.sync_directory(p); }
  Counts counts;

 private:
  class Counted : public platform::File {
   public:
    Counted(std::unique_ptr<platform::File> f, CountingFiles& owner, size_t record_length)
        : f_(std::move(f)), owner_(owner), record_length_(record_length) {}
    platform::IoResult read_at(uint64_t o, void* b, size_t n) override {
      if (record_length_ == 0)
        ++owner_.counts.key_reads;
      else if (o > 0 && n >= record_length_)
        ++owner_.counts.records;
      return f_->read_at(o, b, n);
    }
    platform::IoResult write_at(uint64_t o, const void* b, size_t n) override {
      return f_->write_at(o, b, n);
    }
    int flush() override { return f_->flush(); }
    uint64_t size(int& e) override { return f_->size(e); }
    int truncate(uint64_t n) override { return f_->truncate(n); }
    const std::string& path() const override { return f_->path(); }

   private:
    std::unique_ptr<platform::File> f_;
    CountingFiles& owner_;
    size_t record_length_;
  };
  platform::Files& inner_;
};

class LocatorTest : public TableWorld {
 protected:
  void fill(const TableCase& t, int count) {
    for (int i = 0; i < count; ++i) add(*t.file, [&](Record& r) { t.fill(r, i); });
  }
  // The text of the list row under the bar.
  static std::string bar_text(const TableCase& t, const platform::CellGrid& g) {
    const int row = bar(t, g);
    return row ? trimmed(text_at(g, t.list_top + row - 1, t.bar_column, t.bar_width)) : "";
  }
};

// The tokens of a list row (its columns), to find a value among them.
std::vector<std::string> tokens(const std::string& row) {
  std::vector<std::string> v;
  size_t at = 0;
  while ((at = row.find_first_not_of(' ', at)) != std::string::npos) {
    const size_t end = std::min(row.find(' ', at), row.size());
    v.push_back(row.substr(at, end - at));
    at = end;
  }
  return v;
}

TEST_F(LocatorTest, TypedTextJumpsOnEveryTable) {
  // After each key: the value in the bar's row (empty: not checked) and the
  // search text on the message line ("" for the plain separator).
  struct Step {
    int key;
    std::string bar;
    std::string message;
  };
  const int B = k::kBackspace;
  const int F5 = k::kF1 + 4;
  const std::vector<Step> by_text =
      {
          {'k', "K00", "k"},  {'4', "K42", "k4"},    {'1', "K42", "k41"}, {B, "K42", "k4"},
          {B, "K00", "k"},    {'8', "K81", "k8"},    {'9', "K87", "k89"}, {B, "K81", "k8"},
          {B, "K00", "k"},    {B, "K00", ""},        {B, "K00", ""},      {'k', "K00", "k"},
          {'5', "K51", "k5"}, {k::kDown, "K54", ""},                   // the bar's own move ends the search
          {'k', "K00", "k"},  {'6', "K60", "k6"},    {F5, "K60", ""},  // so does a key the list beeps at
      };
  const std::vector<Step> by_number = {
      {'1', "10", "1"},  {'5', "20", "15"},    {'x', "20", "15"}, {'0', "150", "150"}, {'0', "300", "1500"},
      {B, "150", "150"}, {B, "20", "15"},      {B, "10", "1"},    {B, "10", ""},       {'2', "10", "2"},
      {'5', "30", "25"}, {k::kDown, "40", ""}, {'9', "10", "9"},  {'5', "100", "95"},  {F5, "100", ""},
  };
  for (const TableCase& t : tables()) {
    SCOPED_TRACE(t.name);
    storage::reset_engine();
    for (const FileDef* f : FILES) CREATE(*f);
    fill(t, 30);
    speaker.clear();
    const std::vector<Step>& steps = t.numeric ? by_number : by_text;
    for (const Step& s : steps) keyboard.add({s.key});
    EXPECT_EQ(run(t.procedure, {}), End::kScriptEnded);
    ASSERT_EQ(screens.size(), steps.size() + 1);
    EXPECT_EQ(message_line(t, screens[0]), line_with(t, ""));
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("after key " + std::to_string(i + 1));
      const platform::CellGrid& g = screens[i + 1];
      const std::vector<std::string> row = tokens(bar_text(t, g));
      EXPECT_NE(std::find(row.begin(), row.end(), steps[i].bar), row.end()) << bar_text(t, g);
      EXPECT_EQ(message_line(t, g), line_with(t, steps[i].message));
    }
    // F5, and the letter refused by the product number, beep.
    EXPECT_EQ(beeps(), t.numeric ? 2 : 1);
  }
}

// A search text is as long as the key's first field at most: one character
// more is refused with a beep and changes nothing.
TEST_F(LocatorTest, TextLongerThanTheFieldIsRefused) {
  const TableCase& cat = tables()[5];
  ASSERT_STREQ(cat.name, "CAT_DISPLAY");
  fill(cat, 30);
  keyboard.type("K42XXXXXXXZ");
  EXPECT_EQ(run(CAT_DISPLAY, {}), End::kScriptEnded);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(message_line(cat, last), line_with(cat, "K42XXXXXXX"));
  EXPECT_EQ(bar_text(cat, last), "K45");
}

// In lookup mode Enter chooses the record the locator found; Esc during a
// search leaves the table as always.
TEST_F(LocatorTest, LookupChoosesTheRecordFoundAndEscLeaves) {
  fill(tables()[4], 30);
  for (int last_key : {k::kEnter, k::kEsc}) {
    CLEAR(LOCATION);
    globals().ACTION = Action::kLookup;
    keyboard.type("k6");
    EXPECT_EQ(run(LOC_DISPLAY, {last_key}), End::kReturned);
    if (last_key == k::kEnter) {
      EXPECT_EQ(globals().ACTION, Action::kNone);
      EXPECT_EQ(trimmed(buffer(LOCATION).get_string(LOC_LOCATION)), "K60");
    } else {
      EXPECT_EQ(globals().ACTION, Action::kLookup);
    }
  }
}

// Each keystroke of a search reads at most a page of records, and a few key
// pages (one descent and the leaves its page spans), however large the file.
TEST_F(LocatorTest, EachKeystrokeReadsAtMostAPage) {
  for (const TableCase* t : {&tables()[0], &tables()[2], &tables()[4]}) {
    SCOPED_TRACE(t->name);
    storage::reset_engine();
    for (const FileDef* f : FILES) CREATE(*f);
    for (int i = 0; i < 3000; ++i)
      add(*t->file, [&](Record& r) {
        t->fill(r, i % 30);
        if (t->file == &INVENTRY) r.set_decimal(INV_PRODUCT_NO, 10 * (i + 1));
      });
    storage::reset_engine();  // reopened through the counting files
    CountingFiles counting(files);
    platform::services().files = &counting;
    std::vector<CountingFiles::Counts> at_wait;
    keyboard.on_wait([&] { at_wait.push_back(counting.counts); });
    const std::vector<int> keys = t->numeric ? std::vector<int>{'1', '5', '0', '7', k::kBackspace}
                                             : std::vector<int>{'k', '4', '2', '9', k::kBackspace};
    for (int key : keys) keyboard.add({key});
    EXPECT_EQ(run(t->procedure, {}), End::kScriptEnded);
    ASSERT_EQ(at_wait.size(), keys.size() + 1);
    for (size_t i = 1; i < at_wait.size(); ++i) {
      const long records = at_wait[i].records - at_wait[i - 1].records;
      const long key_reads = at_wait[i].key_reads - at_wait[i - 1].key_reads;
      std::printf("%s key %zu: %ld records, %ld key pages\n", t->name, i, records, key_reads);
      EXPECT_LE(records, t->page_rows) << "key " << i;
      EXPECT_LE(key_reads, 8) << "key " << i;
    }
    storage::reset_engine();
    platform::services().files = &files;
  }
}

}  // namespace
}  // namespace browse
