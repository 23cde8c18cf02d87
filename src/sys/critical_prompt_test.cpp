#include "sys/critical_prompt.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/critical_files.h"
#include "platform/faulty_files.h"
#include "platform/last_os_error.h"
#include "screen/screen_state.h"
#include "storage/batch.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/record_ops.h"
#include "sys/system_test_world.h"

namespace sys {
namespace {

using namespace testing_world;
using platform::Choice;
using platform::DeviceFailure;
using platform::FailureKind;

class CriticalPromptTest : public ::testing::Test, public SystemWorld {};

constexpr DeviceFailure kWriteProtectedDisk{FailureKind::kWriteProtected, platform::kWriteProtected, "C",
                                            true, false};
constexpr DeviceFailure kPrinterOffLine{FailureKind::kNotReady, platform::kNotReady, "PRN"};

// The frame spans rows 8-15 and columns 12-65; the shadow is column 66 of
// rows 9-16 and row 16 from column 13 on.
std::string framed(std::string_view inner) { return bg(11) + "║" + std::string(inner) + "║" + bg(15); }
std::string line(std::string_view text) {
  return framed(" " + std::string(text) + blanks(51 - static_cast<int>(text.size())));
}
const std::string kRetryRow = framed(" Action:" + blanks(9) + "(R)etry  - After Correcting Error  ");
const std::string kAbortRow = framed(blanks(17) + "(A)bort  - End This Program!" + blanks(7));
const std::string kIgnoreRow = framed(blanks(17) + "(I)gnore - Error is not Important  ");
// The letters R, A and I (column 31) blink.
const std::string kChoiceColours = "1E:11 4F:19 CF:1 4F:34 08:1 1E:14";
const std::string kPlainColours = "1E:11 4F:54 08:1 1E:14";

void expect_frame(const platform::CellGrid& w) {
  EXPECT_EQ(SystemWorld::text(w, 7), bg(80));
  EXPECT_EQ(SystemWorld::text(w, 8), bg(11) + "╔" + rep("═", 52) + "╗" + bg(15));
  EXPECT_EQ(SystemWorld::text(w, 9), framed(blanks(52)));
  EXPECT_EQ(SystemWorld::text(w, 15), bg(11) + "╚" + rep("═", 52) + "╝" + bg(15));
  EXPECT_EQ(SystemWorld::text(w, 16), bg(80));
  EXPECT_EQ(SystemWorld::colours(w, 8), "1E:11 4F:54 1E:15");
  for (int row : {9, 10, 11, 15}) EXPECT_EQ(SystemWorld::colours(w, row), kPlainColours) << row;
  EXPECT_EQ(SystemWorld::colours(w, 16), "1E:12 08:54 1E:14");
}

TEST_F(CriticalPromptTest, DiskWindowOffersRetryAndAbortOnlyAndRefusesIgnore) {
  const platform::CellGrid before = terminal.cells();
  screen::hide_cursor();
  record_waits();
  keyboard.add({'i', 'I', 'x', 'r'});
  EXPECT_EQ(critical_prompt(kWriteProtectedDisk), Choice::kRetry);
  EXPECT_EQ(beeps(), 3);

  ASSERT_EQ(waits.size(), 4u);
  const platform::CellGrid& w = waits[0];
  expect_frame(w);
  EXPECT_EQ(text(w, 10), line("Error on disk C: during write"));
  EXPECT_EQ(text(w, 11), line("Write to write-protected disk"));
  EXPECT_EQ(text(w, 12), kRetryRow);
  EXPECT_EQ(text(w, 13), kAbortRow);
  EXPECT_EQ(text(w, 14), framed(blanks(52)));
  EXPECT_EQ(colours(w, 12), kChoiceColours);
  EXPECT_EQ(colours(w, 13), kChoiceColours);
  EXPECT_EQ(colours(w, 14), kPlainColours);

  // Restored afterwards, the cursor hidden again.
  EXPECT_EQ(terminal.cells(), before);
  EXPECT_FALSE(terminal.cursor_visible());
}

TEST_F(CriticalPromptTest, PrinterWindowOffersIgnoreAndWaitsAfterAction) {
  const platform::CellGrid before = terminal.cells();
  record_waits();
  keyboard.add({'i'});
  EXPECT_EQ(critical_prompt(kPrinterOffLine), Choice::kIgnore);
  EXPECT_EQ(beeps(), 0);

  ASSERT_EQ(waits.size(), 1u);
  const platform::CellGrid& w = waits[0];
  expect_frame(w);
  EXPECT_EQ(text(w, 10), line("Error on Printer "));
  EXPECT_EQ(text(w, 11), line("Printer off-line"));
  EXPECT_EQ(text(w, 12), kRetryRow);
  EXPECT_EQ(text(w, 13), kAbortRow);
  EXPECT_EQ(text(w, 14), kIgnoreRow);
  for (int row : {12, 13, 14}) EXPECT_EQ(colours(w, row), kChoiceColours) << row;
  EXPECT_EQ(terminal.cells(), before);
  EXPECT_EQ(platform::last_os_error(), platform::kNotReady);
}

TEST_F(CriticalPromptTest, CursorWaitsAfterActionAndAbortIsAnswered) {
  bool cursor_checked = false;
  keyboard.on_wait([&] {
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.cursor_row(), 11);     // row 12
    EXPECT_EQ(terminal.cursor_column(), 21);  // column 22, after "Action: "
    cursor_checked = true;
  });
  keyboard.add({'a'});
  EXPECT_EQ(critical_prompt(kPrinterOffLine), Choice::kAbort);
  EXPECT_TRUE(cursor_checked);
}

TEST_F(CriticalPromptTest, FailureTexts) {
  struct Case {
    DeviceFailure failure;
    const char* source;
    const char* failure_text;
  };
  const Case cases[] = {
      {{FailureKind::kOutOfPaper, platform::kWriteFault, "PRN"}, "Error on Printer ", "Printer out of paper"},
      {{FailureKind::kGeneralFailure, platform::kGeneralFailure, "PRN"},
       "Error on Printer ",
       "Printer off-line"},
      {{FailureKind::kWriteFault, platform::kDiskFull, "PRN"}, "Error on Printer ", "Printer off-line"},
      {{FailureKind::kNotReady, platform::kNotReady, "LPT1"}, "Error on LPT1    ", "Device not ready"},
      {{FailureKind::kGeneralFailure, platform::kGeneralFailure, "AUXILIARY"},
       "Error on AUXILIAR",
       "General failure"},
      {{FailureKind::kNotReady, platform::kNotReady, "C", true, true},
       "Error on disk C: during read",
       "Device not ready"},
      {{FailureKind::kWriteFault, platform::kWriteFault, "C", true},
       "Error on disk C: during write",
       "General failure"},
      {{static_cast<FailureKind>(4), 23, "C", true, true}, "Error on disk C: during read", "CRC data error"},
      {{static_cast<FailureKind>(8), 27, "C", true, true},
       "Error on disk C: during read",
       "Sector not found"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_source_line(c.failure), c.source);
    EXPECT_EQ(failure_line(c.failure), c.failure_text) << c.source;
  }
}

// A file on a disk that fails until the operator has put it right.
class CriticalFilesTest : public CriticalPromptTest {
 protected:
  platform::FaultyFiles faulty{files};
  platform::CriticalFiles disk{faulty};
};

TEST_F(CriticalFilesTest, RetryRepeatsTheWriteUntilItSucceeds) {
  int error = 0;
  auto file = disk.open("/mem/INVENTRY.DAT", platform::Access::kCreate, error);
  ASSERT_TRUE(file);
  faulty.fail(platform::FaultyFiles::Op::kWrite, 1, platform::kWriteProtected, "INVENTRY", true);
  keyboard.add({'r', 'r'});
  int prompts = 0;
  keyboard.on_wait([&] {
    ++prompts;
    EXPECT_EQ(text(terminal.cells(), 11), line("Write to write-protected disk"));
    if (prompts == 2) faulty.clear();  // the operator removed the protection
  });
  const char kData[] = "RECORD";
  EXPECT_EQ(file->write_at(0, kData, 6).error, 0);
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(faulty.count(platform::FaultyFiles::Op::kWrite), 3);
  const std::vector<uint8_t>& bytes = files.bytes("/mem/INVENTRY.DAT");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "RECORD");
  EXPECT_EQ(platform::last_os_error(), platform::kWriteProtected);
}

TEST_F(CriticalFilesTest, AbortEndsTheProgramAndFlushFailuresAskToo) {
  int error = 0;
  auto file = disk.open("/mem/VENDORS.DAT", platform::Access::kCreate, error);
  ASSERT_TRUE(file);
  faulty.fail(platform::FaultyFiles::Op::kFlush, 1, platform::kGeneralFailure, "VENDORS");
  keyboard.add({'a'});
  try {
    file->flush();
    ADD_FAILURE() << "Abort did not end the program";
  } catch (const platform::ProgramAbort& abort) {
    EXPECT_TRUE(abort.failure.disk);
    EXPECT_FALSE(abort.failure.reading);
    EXPECT_EQ(abort.failure.os_error, platform::kGeneralFailure);
  }
}

TEST_F(CriticalFilesTest, ErrorsOutsideTheTablePassThroughAndAreRemembered) {
  int error = 0;
  auto file = disk.open("/mem/CATEGORY.DAT", platform::Access::kCreate, error);
  ASSERT_TRUE(file);
  faulty.disk_full_after(0, "CATEGORY");
  record_waits();
  const char kData[] = "X";
  EXPECT_EQ(file->write_at(0, kData, 1).error, platform::kDiskFull);
  EXPECT_TRUE(waits.empty());  // no prompt
  EXPECT_EQ(platform::last_os_error(), platform::kDiskFull);

  EXPECT_FALSE(disk.open("/mem/MISSING.DAT", platform::Access::kReadOnly, error));
  EXPECT_EQ(error, platform::kFileNotFound);
  EXPECT_EQ(platform::last_os_error(), platform::kFileNotFound);
}

// Abort at a data file whose flushes fail ends the program at once: the
// way out (every file closed, as main() does) neither asks the operator
// again nor flushes the failing file again, and the next start finds the
// change the journal kept.
TEST_F(CriticalFilesTest, AbortIsAskedOnceAndTheWayOutFlushesNothing) {
  using platform::FaultyFiles;
  services().files = &disk;
  faulty.on_failed_flush([this](const std::string& p) { files.lose_unflushed(p); });
  ASSERT_EQ(storage::CREATE(storage::CATEGORY), 0);
  storage::Record& rec = storage::globals().record(storage::CATEGORY.id);
  rec.clear();
  rec.set_string(storage::CAT_CATEGORY, "SADDLES");
  ASSERT_EQ(storage::ADD(storage::CATEGORY), 0);
  for (const char* failing : {"CATEGORY.DAT", "CATEGORY.K01"})
    faulty.fail(FaultyFiles::Op::kFlush, 1, platform::kGeneralFailure, failing, true);
  keyboard.add({'a', 'a'});
  int prompts = 0;
  keyboard.on_wait([&] { ++prompts; });
  EXPECT_THROW(storage::checkpoint_all(), platform::ProgramAbort);
  const int flushes = faulty.count(FaultyFiles::Op::kFlush);
  storage::close_all();
  EXPECT_EQ(prompts, 1);
  EXPECT_LE(faulty.count(FaultyFiles::Op::kFlush), flushes + 1);  // the journal's, at most

  faulty.clear();
  files.crash();
  storage::engine() = storage::Engine{};
  const int code = storage::OPEN(storage::CATEGORY);
  ASSERT_TRUE(code == 0 || code == 46) << code;
  if (code == 46) storage::BUILD(storage::CATEGORY);
  rec.clear();
  rec.set_string(storage::CAT_CATEGORY, "SADDLES");
  EXPECT_EQ(storage::GET(storage::CATEGORY, storage::CAT_CAT_NAME), 0);
  storage::close_all();
  services().files = &files;
}

}  // namespace
}  // namespace sys
