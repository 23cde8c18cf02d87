// Stepping through a key right after DELETE, among equal values and at the
// end of the key order: each short script must run through without a stop
// and deliver the records it names.
#include <string>
#include <vector>

#include "storage/engine_test_support.h"

namespace storage::engine_test {
namespace {

// One action of a script; `text` is read only by kAdd and `record` only by kNext and kPrevious, so
// other steps leave both at their defaults.
struct Step {
  enum Op { kAdd, kSet, kNext, kPrevious, kDelete } op;
  const char* text = "";  // kAdd: the value of the case's field
  uint32_t record = 0;    // kNext, kPrevious: the record delivered, 0 = code 33
};

// A script on one file that steps through `key`; each added record holds its text in `field`, and
// all its other fields are cleared.
struct WalkCase {
  const char* what;
  const FileDef& file;
  const KeyDef& key;
  const FieldDef& field;
  std::vector<Step> steps;
};

using S = Step;

// In every script the three adds make records 1 to 3, and after SET the scripts expect PREVIOUS to
// deliver the last entry and NEXT the first. In the second case records 3 and 2 are deleted,
// leaving only 1, so NEXT from it must return code 33 and PREVIOUS must bring back record 1.
const WalkCase kCases[] = {
    {"three vendors with the same contact: delete the last, step back",
     VENDORS,
     VEN_CONTACT,
     VEN_VENDOR_LAST,
     {{S::kAdd, "BROWN"},
      {S::kAdd, "BROWN"},
      {S::kAdd, "BROWN"},
      {S::kSet},
      {S::kPrevious, "", 3},
      {S::kDelete},
      {S::kPrevious, "", 2},
      {S::kPrevious, "", 1},
      {S::kPrevious, "", 0},
      {S::kNext, "", 1}}},
    {"unique categories: delete the last twice from the end",
     CATEGORY,
     CAT_CAT_NAME,
     CAT_CATEGORY,
     {{S::kAdd, "C1"},
      {S::kAdd, "C2"},
      {S::kAdd, "C3"},
      {S::kSet},
      {S::kPrevious, "", 3},
      {S::kDelete},
      {S::kPrevious, "", 2},
      {S::kDelete},
      {S::kPrevious, "", 1},
      {S::kNext, "", 0},
      {S::kPrevious, "", 1}}},
    {"equal values: delete the first, step forward",
     LOCATION,
     LOC_LOCATE,
     LOC_LOCATION,
     {{S::kAdd, "SHELF"},
      {S::kAdd, "SHELF"},
      {S::kAdd, "SHELF"},
      {S::kSet},
      {S::kNext, "", 1},
      {S::kDelete},
      {S::kNext, "", 2},
      {S::kNext, "", 3},
      {S::kNext, "", 0},
      {S::kPrevious, "", 3}}},
};

class RecordWalkTest : public EngineWorld {
 protected:
  void run(const WalkCase& c);
};

TEST_F(RecordWalkTest, StepsAfterDeleteDeliverTheNeighbours) {
  for (const WalkCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case starts on a fresh engine so that its records are numbered from 1, as the scripts
    // expect.
    reset_engine();
    run(c);
  }
}

void RecordWalkTest::run(const WalkCase& c) {
  ASSERT_EQ(CREATE(c.file), 0);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    int code = 0;
    // The step runs inside stop_of, and any stop other than kNoError fails the case with the
    // stop's text.
    const ProgramHalt stop = stop_of([&] {
      switch (s.op) {
        case Step::kAdd:
          CLEAR(c.file);
          buffer(c.file).set_string(c.field, s.text);
          code = ADD(c.file);
          break;
        case Step::kSet:
          SET(c.key);
          break;
        case Step::kNext:
          code = NEXT(c.file);
          break;
        case Step::kPrevious:
          code = PREVIOUS(c.file);
          break;
        case Step::kDelete:
          code = DELETE(c.file);
          break;
      }
    });
    ASSERT_EQ(stop.code, kNoError) << "stop: " << stop.text;
    if (s.op == Step::kNext || s.op == Step::kPrevious) {
      // A step that expects record 0 must return code 33, and its record number is not checked;
      // every other step must return 0.
      ASSERT_EQ(code, s.record == 0 ? 33 : 0);
      if (s.record != 0) {
        EXPECT_EQ(POINTER(c.file), s.record);
      }
    } else {
      ASSERT_EQ(code, 0);
    }
  }
  // The key files are checked once, after the whole script, so they must still be consistent after
  // the deletes.
  EXPECT_EQ(check_keys(c.file), std::vector<std::string>{});
}

}  // namespace
}  // namespace storage::engine_test
