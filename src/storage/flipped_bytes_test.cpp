// Files the record engine built, with a few bytes flipped at seeded random
// places: opening, walking every key both ways, reading by record number,
// changing (damaged_file_test_support.h) and checking them ends normally or
// in a stop for a file the program cannot use, never in a crash, another
// stop or an endless walk.
#include <random>

#include "storage/damaged_file_test_support.h"
#include "storage/data_file.h"
#include "storage/engine_test_support.h"

namespace storage::engine_test {
namespace {

struct GaveUpWaiting {};  // the header says another program is using the file

class FlippedBytesTest : public EngineWorld {
 protected:
  FlippedBytesTest() {
    set_wait_handler([](const std::string&, bool waiting) {
      if (waiting) throw GaveUpWaiting{};
    });
  }

  // LOCATION and VENDORS with twelve records each, two of them deleted.
  void build_files() {
    ASSERT_EQ(CREATE(LOCATION), 0);
    ASSERT_EQ(CREATE(VENDORS), 0);
    for (int i = 0; i < 12; ++i) {
      buffer(LOCATION).set_string(LOC_LOCATION, "Shelf " + std::to_string(i * 7 % 12));
      ASSERT_EQ(ADD(LOCATION), 0);
      buffer(VENDORS).set_string(VEN_VENDOR_NAME, "Vendor " + std::to_string(i * 5 % 12));
      buffer(VENDORS).set_string(VEN_VENDOR_LAST, "Last" + std::to_string(i % 3));
      ASSERT_EQ(ADD(VENDORS), 0);
    }
    for (const FileDef* f : {&LOCATION, &VENDORS})
      for (int n : {3, 8}) {
        ASSERT_EQ(GET(*f, n), 0);
        ASSERT_EQ(DELETE(*f), 0);
      }
    close_all();
  }
};

TEST_F(FlippedBytesTest, DamagedFilesStopOnlyAsAFileTheProgramCannotUse) {
  ASSERT_NO_FATAL_FAILURE(build_files());
  const char* names[] = {"LOCATION.DAT", "LOCATION.K01", "VENDORS.DAT", "VENDORS.K01", "VENDORS.K02"};
  std::map<std::string, std::vector<uint8_t>> built;
  for (const char* name : names) built[name] = files_.bytes(path(name));

  std::mt19937 random(20261213);
  std::map<int, int> outcomes;  // stop code (0: none) -> rounds
  for (int round = 0; round < 2000; ++round) {
    for (const auto& [name, bytes] : built) files_.bytes(path(name)) = bytes;
    const std::string name = names[random() % std::size(names)];
    std::vector<uint8_t>& bytes = files_.bytes(path(name));
    std::string flips;
    for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i) {
      size_t at = random() % bytes.size();
      bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
      flips += " " + std::to_string(at);
    }
    SCOPED_TRACE("round " + std::to_string(round) + ": " + name + " flipped at" + flips);
    const FileDef& file = name.starts_with("LOCATION") ? LOCATION : VENDORS;

    int code = 0;  // -1: the opening gave up waiting
    try {
      EXPECT_TRUE(damaged_file::read_and_change(file)) << "a walk that does not end";
      close_all();
    } catch (const ProgramHalt& h) {
      code = h.code;
      EXPECT_TRUE(damaged_file::is_expected_stop(h.code)) << code << " " << h.text;
    } catch (const GaveUpWaiting&) {
      code = -1;
    }
    ++outcomes[code];
    reset_engine();
    globals() = Globals{};
    check_keys(file);  // reads any bytes without stopping (a stop would fail the test)
    if (HasFailure()) break;
  }
  // The flips reached both ends: files read through and files refused.
  EXPECT_GT(outcomes[0], 0);
  EXPECT_GT(outcomes[kInvalidKeyFile] + outcomes[kInvalidDataFile] + outcomes[kRebuildKeys], 0);
}

}  // namespace
}  // namespace storage::engine_test
