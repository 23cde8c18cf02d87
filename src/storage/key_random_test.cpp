// Randomized insert/delete sequences against a std::multiset model, with the
// checker run after every change and the rebuild compared at the end.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "storage/key_test_support.h"

namespace storage {
namespace {

using namespace key_test;

// The key file under test, changed one operation at a time, and the file that rebuild_key writes
// from the records left at the end, so that the two can be compared entry for entry.
const std::string kPath = "/mem/RANDOM.K01";
const std::string kRebuilt = "/mem/REBUILT.K01";

// How make_record picks a value at each step: the step itself, 1000000 minus the step, a random
// value in [-1000000, 999999], one of 0 to 3, or 1 to 500 with one draw in five giving 0, which
// becomes empty text.
enum class Values { kAscending, kDescending, kRandom, kHeavyDuplicates, kSomeEmpty };

// insert_share is the chance that an operation inserts, checked against a uniform draw in [0, 1)
// whenever there is a record to delete.
struct Scenario {
  const char* name;
  const KeyDef* key;
  Values values;
  int operations;
  double insert_share;
};

class KeyRandomTest : public KeyWorld, public ::testing::WithParamInterface<Scenario> {
 protected:
  // Builds a record whose key field holds the chosen value: a product number for INV_PROD_NO, text
  // for the text keys.
  std::vector<uint8_t> make_record(const Scenario& s, int step, std::mt19937& rng) {
    const bool numeric = s.key == &INV_PROD_NO;
    long v = 0;
    switch (s.values) {
      case Values::kAscending:
        v = step;
        break;
      case Values::kDescending:
        v = 1000000 - step;
        break;
      case Values::kRandom:
        v = static_cast<long>(rng() % 2000000) - 1000000;
        break;
      case Values::kHeavyDuplicates:
        v = rng() % 4;
        break;
      case Values::kSomeEmpty:
        v = rng() % 5 == 0 ? 0 : static_cast<long>(rng() % 500) + 1;
        break;
    }
    // used_numbers_ never shrinks, so a product number is not reused even after its record is
    // deleted; with 3 and 4 used, a drawn 3 becomes 5.
    if (numeric) {
      while (!used_numbers_.insert(v).second) ++v;  // the product number key is unique
      return product_record(v);
    }
    // An empty text may be left out of the key; the model follows key_image_is_skipped when it
    // records the insert.
    if (s.values == Values::kSomeEmpty && v == 0) return text_record(*s.key, "");
    // Mixed case, so that folding decides equality.
    std::string text = (rng() % 2 ? "item " : "ITEM ") + std::to_string(v + 1000000);
    // A value of 3 gives "item 1000003" or "ITEM 1000003".
    return text_record(*s.key, text);
  }
  std::set<long> used_numbers_;
};

TEST_P(KeyRandomTest, MatchesTheModelAfterEveryChange) {
  const Scenario& s = GetParam();
  const KeyDef& key = *s.key;
  ASSERT_EQ(KeyFile::create(kPath, key), 0);
  KeyFile keys(key);
  ASSERT_EQ(keys.open(kPath, platform::Access::kReadWrite), 0);

  // The fixed seed makes each scenario run the same sequence, so a failing operation number
  // reproduces.
  std::mt19937 rng(12345);
  std::multiset<Entry> model;
  std::map<uint32_t, std::vector<uint8_t>> records;  // the "data file"
  uint32_t next_record = 1;
  std::vector<uint32_t> free_numbers;
  // The most levels the header reported at any point, checked against the expected depth after the
  // loop.
  int deepest = 1;

  // The multiset keeps entries ordered by image, then record number, so a forward walk must list
  // exactly its contents in that order.
  auto compare_walk = [&] {
    std::vector<Entry> walked = walk_forward(keys);
    ASSERT_EQ(walked, std::vector<Entry>(model.begin(), model.end()));
  };

  for (int op = 0; op < s.operations; ++op) {
    // An empty data file always takes an insert, so a delete always has a record to pick.
    const bool insert = records.empty() || std::uniform_real_distribution<>(0, 1)(rng) < s.insert_share;
    if (insert) {
      std::vector<uint8_t> record = make_record(s, op, rng);
      // Record numbers arrive in any order, as deleted slots are reused.
      uint32_t number;
      // Half the time, when any exist, a freed number is reused, drawn at random by swapping it to
      // the back and popping it.
      if (!free_numbers.empty() && rng() % 2 == 0) {
        std::swap(free_numbers[rng() % free_numbers.size()], free_numbers.back());
        number = free_numbers.back();
        free_numbers.pop_back();
      } else {
        number = next_record++;
      }
      KeyImage image = key_image(key, record.data());
      keys.insert(image, number);
      // The key is called even for skipped images; only the model leaves them out, and entry_count
      // must still match the model.
      if (!key_image_is_skipped(key, image)) model.emplace(image, number);
      records[number] = std::move(record);
    } else {
      auto it = records.begin();
      std::advance(it, rng() % records.size());
      KeyImage image = key_image(key, it->second.data());
      keys.erase(image, it->first);
      if (!key_image_is_skipped(key, image)) model.erase(Entry{image, it->first});
      free_numbers.push_back(it->first);
      records.erase(it);
    }
    ASSERT_EQ(keys.entry_count(), model.size()) << "operation " << op;
    deepest = std::max<int>(deepest, keys.header().levels);
    std::vector<std::string> problems = check(kPath, key);
    ASSERT_TRUE(problems.empty()) << "operation " << op << ": " << problems.front();
    // The full walk runs at operations 0, 100, 200 and so on, and once more after the loop; the
    // checker runs after every operation.
    if (op % 100 == 0) compare_walk();
  }
  compare_walk();
  // Small nodes must have grown a tree with inner levels between root and leaves.
  EXPECT_GE(deepest, key_max_entries(key.length) <= 14 ? 3 : 2);

  // Every entry is found again by image and record number.
  for (const Entry& e : model) {
    KeyPosition pos;
    // Lookup by exact image and record number must land on that entry.
    ASSERT_EQ(keys.find(e.first, e.second, pos), FindResult::kExact);
    ASSERT_EQ(pos.record, e.second);
  }

  // The rebuild of the same records lists the same entries, fully packed.
  MapSource source(records);
  // Rebuilt from the surviving records in record-number order, deleted slots absent.
  rebuild_key(key, kRebuilt, source);
  KeyFile rebuilt(key);
  ASSERT_EQ(rebuilt.open(kRebuilt, platform::Access::kReadOnly), 0);
  EXPECT_EQ(walk_forward(rebuilt), walk_forward(keys));
  EXPECT_TRUE(check(kRebuilt, key).empty());
  std::vector<int> counts = leaf_counts(files_, kRebuilt, rebuilt);
  const int m = key_max_entries(key.length);
  // Every leaf but the last must be full: the loop stops before the last count.
  for (size_t i = 0; i + 1 < counts.size(); ++i) EXPECT_EQ(counts[i], m);
  // Leaves are written last, so the last leaf is the highest page.
  EXPECT_EQ(rebuilt.header().last_leaf, rebuilt.header().highest_page);

  // Emptying the key one entry at a time collapses it back to one level.
  for (const auto& [number, record] : records) {
    keys.erase(key_image(key, record.data()), number);
    std::vector<std::string> problems = check(kPath, key);
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
  EXPECT_EQ(keys.entry_count(), 0u);
  EXPECT_EQ(keys.header().levels, 1);
}

// Each test takes its scenario's name; NumbersRandom uses the unique product-number key, which
// make_record serves with distinct numbers.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyRandomTest,
    ::testing::Values(Scenario{"Ascending", &TST_WIDE_KEY, Values::kAscending, 2500, 0.75},
                      Scenario{"Descending", &TST_WIDE_KEY, Values::kDescending, 2000, 0.75},
                      Scenario{"Random", &TST_WIDE_KEY, Values::kRandom, 5000, 0.6},
                      Scenario{"HeavyDuplicates", &TST_WIDE_KEY, Values::kHeavyDuplicates, 3000, 0.65},
                      Scenario{"SomeEmpty", &TST_WIDE_KEY, Values::kSomeEmpty, 2500, 0.7},
                      Scenario{"NumbersRandom", &INV_PROD_NO, Values::kRandom, 4000, 0.7},
                      Scenario{"DescriptionsDuplicates", &INV_PROD_DESC, Values::kHeavyDuplicates, 2000,
                               0.7}),
    [](const ::testing::TestParamInfo<Scenario>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace storage
