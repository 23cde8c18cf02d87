#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/app_test_world.h"
#include "app/program.h"
#include "screen/key_codes.h"
#include "storage/catalogue.h"
#include "storage/engine_state.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace app {
namespace {

using namespace testing_world;
namespace k = screen::keys;

const std::vector<std::string> kDataFiles = {"INVENTRY.DAT", "LOCATION.DAT", "VENDORS.DAT", "CATEGORY.DAT"};
const std::vector<std::string> kKeyFiles = {"INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03", "INVENTRY.K04",
                                            "LOCATION.K01", "VENDORS.K01",  "VENDORS.K02",  "CATEGORY.K01"};

bool is_data_or_key_file(const std::string& path) {
  const std::string ext = path.substr(path.size() - 4);
  return ext == ".DAT" || (ext.rfind(".K", 0) == 0 && ext != ".KTP");
}

std::string bare(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class StartupTest : public AppWorld {
 protected:
  StartupTest() {
    blank.text.assign(25, std::string(80, ' '));
    blank.colours.assign(25, "07:80");
    main_menu = read_golden("main_menu.golden");
    main_before_bar = main_menu;
    main_before_bar.colours[10] = "0E:1 0C:8 1F:19 08:2 0C:10 0E:1 09:38 0E:1";
    // Each data or key file created, with the bottom row at that moment.
    files.on_open = [this](const std::string& path, platform::Access access) {
      if (access == platform::Access::kCreate && is_data_or_key_file(path)) {
        created.push_back(bare(path));
        bottom_row.push_back(shown().text[24] + " | " + shown().colours[24]);
      }
    };
  }

  // A working set of files, made by a first run that ends at once.
  void first_run() {
    keyboard.add({k::kEsc});
    ASSERT_TRUE(run(STARTUP));
    storage::reset_engine();
    created.clear();
    bottom_row.clear();
    waits.clear();
    terminal.clear_frames();
  }

  std::vector<Screen> frames() const {
    std::vector<Screen> out;
    for (const auto& g : terminal.frames()) out.push_back(screen_of(g));
    return out;
  }

  Screen blank, main_menu, main_before_bar;
  std::vector<std::string> created;
  std::vector<std::string> bottom_row;
};

TEST_F(StartupTest, FreshDirectoryCreatesTheFilesInOrderAndShowsOnlyTheMainMenu) {
  keyboard.add({k::kEsc});
  EXPECT_EQ(run_program(STARTUP).exit_code, 0);

  std::vector<std::string> want;
  for (size_t f = 0, key = 0; f < kDataFiles.size(); ++f) {
    want.push_back(kDataFiles[f]);
    while (key < kKeyFiles.size() && kKeyFiles[key].substr(0, 3) == kDataFiles[f].substr(0, 3))
      want.push_back(kKeyFiles[key++]);
  }
  EXPECT_EQ(created, want);
  const std::pair<const char*, size_t> sizes[] = {
      {"INVENTRY.DAT", 482}, {"LOCATION.DAT", 137}, {"VENDORS.DAT", 357}, {"CATEGORY.DAT", 137}};
  for (auto [name, size] : sizes) EXPECT_EQ(memory.bytes(memory.full_path(name)).size(), size) << name;
  for (const std::string& name : kKeyFiles)
    EXPECT_EQ(memory.bytes(memory.full_path(name)).size(), 1024u) << name;

  // The blank screen, then the main menu; leaving it shows the blank screen again.
  // (The menu shows drawn a moment before its bar is put on the first item.)
  const std::vector<Screen> want_frames = {blank, main_before_bar, main_menu, blank};
  EXPECT_EQ(frames(), want_frames);
  // The files were closed at the end.
  for (const storage::FileDef* f : storage::FILES) EXPECT_FALSE(storage::engine().file(f->id).is_open());
}

TEST_F(StartupTest, MissingKeyFilesAreRebuiltUnderAMessageOnTheBottomRow) {
  struct Rebuild {
    std::string message;
    int blanks_before;                   // where the centred message starts
    std::vector<std::string> key_files;  // created while it shows
  };
  struct Case {
    std::vector<std::string> removed;
    std::vector<Rebuild> rebuilds;
  };
  const Case cases[] = {
      {{"VENDORS.K02"}, {{"KEY FILE MUST BE REBUILT FOR VENDORS", 22, {"VENDORS.K01", "VENDORS.K02"}}}},
      {{"CATEGORY.K01", "INVENTRY.K03"},
       {{"KEY FILE MUST BE REBUILT FOR INVENTRY",
         22,
         {"INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03", "INVENTRY.K04"}},
        {"KEY FILE MUST BE REBUILT FOR CATEGORY", 22, {"CATEGORY.K01"}}}},
  };
  for (const Case& c : cases) {
    first_run();
    for (const std::string& name : c.removed) memory.remove(memory.full_path(name));
    keyboard.add({k::kEsc});
    EXPECT_TRUE(run(STARTUP));

    // While each key file was written, row 25 showed the message centred,
    // black on light gray over the whole row.
    std::vector<std::string> want_created, want_rows;
    std::vector<Screen> want_frames;
    for (const Rebuild& r : c.rebuilds) {
      Screen with_message = blank;
      with_message.text[24].replace(static_cast<size_t>(r.blanks_before), r.message.size(), r.message);
      with_message.colours[24] = "70:80";
      for (const std::string& name : r.key_files) {
        want_created.push_back(name);
        want_rows.push_back(with_message.text[24] + " | 70:80");
      }
      // Shown: the message over the blank screen, then the blank screen again.
      want_frames.push_back(with_message);
      want_frames.push_back(blank);
    }
    // Then the main menu, and the blank screen when it closes.
    want_frames.push_back(main_before_bar);
    want_frames.push_back(main_menu);
    want_frames.push_back(blank);
    EXPECT_EQ(created, want_created);
    EXPECT_EQ(bottom_row, want_rows);
    EXPECT_EQ(frames(), want_frames);
    for (const storage::FileDef* f : storage::FILES) storage::CLOSE(*f);
  }
}

// A file held by another copy is opened read-only: nothing is written, and the
// bottom row says so, black on light gray like the rebuild message, until the
// first key.
TEST_F(StartupTest, AFileHeldByAnotherCopyIsOpenedReadOnlyUnderANoticeUntilTheFirstKey) {
  first_run();
  int error = 0;
  auto held = memory.open(memory.full_path("INVENTRY.DAT"), platform::Access::kReadWriteDenyWrite, error);
  ASSERT_TRUE(held);
  const std::vector<uint8_t> before = memory.bytes(memory.full_path("INVENTRY.DAT"));
  keyboard.add({k::kDown, k::kEsc});
  EXPECT_EQ(run_program(STARTUP).exit_code, 0);
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(memory.bytes(memory.full_path("INVENTRY.DAT")), before);

  // The main menu covers row 25: the notice lies over its frame while the
  // menu waits for the first key.
  Screen menu_with_notice = main_menu;
  menu_with_notice.text[24] =
      std::string(20, ' ') + "FILES IN USE - CHANGES WILL NOT BE SAVED" + std::string(20, ' ');
  menu_with_notice.colours[24] = "70:80";
  const std::vector<Screen> got = frames();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], main_before_bar);
  EXPECT_EQ(got[1], menu_with_notice);
  // Down moved the bar and took the notice away; Esc left.
  EXPECT_EQ(got[2].text[24], main_menu.text[24]);
  EXPECT_EQ(got[2].colours[24], main_menu.colours[24]);
  EXPECT_NE(got[2], main_menu);
  EXPECT_EQ(got[3], blank);
  EXPECT_EQ(storage::engine().file(storage::FileId::kLocation).is_open(), false);  // closed at the end
}

// A data file lost while its key files are still there (deleted by mistake)
// is created empty, and the bottom row says so over the main menu, black on
// light gray, until the first key. Several lost files share the one row: the
// first by name with the second, or with how many more. A data file missing
// with its key files is a file never made: it is created without a word.
TEST_F(StartupTest, ALostDataFileIsCreatedEmptyUnderANoticeUntilTheFirstKey) {
  struct Case {
    std::vector<std::string> removed;
    std::string row_25;  // empty: no notice
  };
  const Case cases[] = {
      {{"INVENTRY.DAT"},
       std::string(13, ' ') + "INVENTRY.DAT WAS MISSING - A NEW EMPTY FILE WAS CREATED" +
           std::string(12, ' ')},
      {{"VENDORS.DAT", "CATEGORY.DAT"},
       std::string(4, ' ') + "VENDORS.DAT AND CATEGORY.DAT WERE MISSING - NEW EMPTY FILES WERE CREATED" +
           std::string(4, ' ')},
      {{"CATEGORY.DAT", "LOCATION.DAT", "INVENTRY.DAT"},
       " INVENTRY.DAT AND 2 OTHER DATA FILES WERE MISSING - NEW EMPTY FILES WERE CREATED"},
      {{"LOCATION.DAT", "LOCATION.K01"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed.front());
    first_run();
    for (const std::string& name : c.removed) memory.remove(memory.full_path(name));
    keyboard.add({k::kDown, k::kEsc});
    EXPECT_EQ(run_program(STARTUP).exit_code, 0);
    // Each file removed was made again, empty (a header, no record).
    const std::map<std::string, size_t> empty_size = {{"INVENTRY.DAT", 482},
                                                      {"LOCATION.DAT", 137},
                                                      {"VENDORS.DAT", 357},
                                                      {"CATEGORY.DAT", 137},
                                                      {"LOCATION.K01", 1024}};
    for (const std::string& name : c.removed) {
      EXPECT_NE(std::find(created.begin(), created.end(), name), created.end()) << name;
      EXPECT_EQ(memory.bytes(memory.full_path(name)).size(), empty_size.at(name)) << name;
    }

    const std::vector<Screen> got = frames();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], main_before_bar);
    if (c.row_25.empty()) {
      EXPECT_EQ(got[1], main_menu);
    } else {
      Screen menu_with_notice = main_menu;
      menu_with_notice.text[24] = c.row_25;
      menu_with_notice.colours[24] = "70:80";
      EXPECT_EQ(got[1], menu_with_notice);
    }
    // Down moved the bar and took the notice away; Esc left.
    EXPECT_EQ(got[2].text[24], main_menu.text[24]);
    EXPECT_EQ(got[2].colours[24], main_menu.colours[24]);
    EXPECT_EQ(got[3], blank);
    storage::reset_engine();
  }
}

// A header asking its opener to wait (byte 71, the reserved field, not 0):
// the wait shows on row 25 naming the file, and Ctrl-Break during it brings
// the "Program Stop" window, whose Esc ends the program and whose Enter
// waits on until the header no longer asks for it.
TEST_F(StartupTest, AFileThatAsksToWaitShowsTheWaitAndAnswersCtrlBreak) {
  struct Installed {
    Installed() { sys::install(); }
    ~Installed() { sys::uninstall(); }
  };
  const std::string vendors = memory.full_path("VENDORS.DAT");
  const std::string waiting = "FILE IN USE - WAITING FOR VENDORS.DAT";
  const std::string row_25 = std::string(21, ' ') + waiting + std::string(22, ' ');
  auto shows_stop = [](const Screen& s) {
    for (const std::string& row : s.text)
      if (row.find("Program Stop") != std::string::npos) return true;
    return false;
  };

  {
    SCOPED_TRACE("Esc on the stop window");
    first_run();
    memory.bytes(vendors)[71] = 1;
    Installed installed;
    signals.raise_break();
    keyboard.add({k::kEsc});
    EXPECT_EQ(run_program(STARTUP).exit_code, 0);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_TRUE(shows_stop(waits[0]));
    EXPECT_EQ(waits[0].text[24], row_25);
    EXPECT_EQ(waits[0].colours[24], "70:80");
    storage::reset_engine();
    memory.bytes(vendors)[71] = 0;
  }
  {
    SCOPED_TRACE("Enter on the stop window, then the file is free");
    first_run();
    memory.bytes(vendors)[71] = 1;
    Installed installed;
    signals.raise_break();
    keyboard.on_wait([this, &vendors] {
      waits.push_back(shown());
      memory.bytes(vendors)[71] = 0;  // the other program lets go while the window is up
    });
    keyboard.add({k::kEnter, k::kEsc});
    EXPECT_EQ(run_program(STARTUP).exit_code, 0);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_TRUE(shows_stop(waits[0]));
    EXPECT_EQ(waits[0].text[24], row_25);
    // The main menu, with the bottom row as it was before the wait.
    EXPECT_EQ(waits[1], main_menu);
  }
}

}  // namespace
}  // namespace app
