// The ways the whole program stops or is interrupted outside its normal
// screens, run from the start-up procedure: a damaged data file at start-up,
// a damaged key page met by a table, a failing disk during an add from a
// form, and Ctrl-C while the main menu waits.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "app/app_test_world.h"
#include "app/program.h"
#include "app/startup.h"
#include "platform/critical_files.h"
#include "platform/faulty_files.h"
#include "screen/key_codes.h"
#include "storage/catalogue.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace app {
namespace {

using namespace testing_world;
using platform::CellGrid;
namespace k = screen::keys;

// Line 1 of the "Program Halt" window for the world's clock, 2024-05-06 07:08.
const std::string kHaltLine1 = "INVENTORY 1.0  5/06/24  7:08 AM";

// Main menu -> CATEGORY -> DISPLAY CATEGORIES.
const std::vector<int> kToCategoryTable = {k::kDown, k::kDown, k::kEnter, k::kEnter};

class HaltCasesTest : public AppWorld {
 protected:
  HaltCasesTest() {
    sys::install();
    keyboard.on_wait([this] { grids.push_back(terminal.cells()); });
  }

  // A working set of files, made by a first run that ends at once.
  void make_files() {
    keyboard.add({k::kEsc});
    ASSERT_EQ(run_program(STARTUP).exit_code, 0);
    grids.clear();
  }

  void press(const std::vector<int>& keys) {
    for (int key : keys) keyboard.add({key});
  }

  std::vector<uint8_t>& bytes_of(const std::string& name) { return memory.bytes(memory.full_path(name)); }

  std::string diagnostic() {
    const std::vector<uint8_t>& b = bytes_of(std::string(sys::kDiagnosticFileName));
    return std::string(b.begin(), b.end());
  }

  // Characters of a row (1-based) from a column (1-based), `width` cells.
  static std::string text_at(const CellGrid& g, int row, int column, int width) {
    std::string s;
    for (int c = column; c < column + width; ++c)
      s += static_cast<char>(g[platform::cell_index(row - 1, c - 1)].character);
    return s;
  }
  static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
  }

  // The "Program Halt" window as it stays up on the way out: the title on
  // row 9, the four lines on the last four rows (14-17) of the text area
  // (columns 12-70), the rows above them blank, and the key prompt on row 18.
  static void expect_halt_window(const CellGrid& g, const std::array<std::string, 4>& lines) {
    EXPECT_EQ(trimmed(text_at(g, 9, 11, 61)), "Program Halt");
    for (int row = 10; row <= 13; ++row) EXPECT_EQ(trimmed(text_at(g, row, 12, 59)), "") << "row " << row;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(trimmed(text_at(g, 14 + i, 12, 59)), trimmed(lines[static_cast<size_t>(i)]))
          << "line " << i + 1;
    EXPECT_EQ(text_at(g, 18, 29, 25), "Press any key to continue");
  }

  static std::string joined(const std::array<std::string, 4>& lines) {
    std::string s;
    for (const std::string& line : lines) s += line + "\n";
    return s;
  }

  static bool any_data_file_open() {
    for (const storage::FileDef* f : storage::FILES)
      if (storage::engine().file(f->id).is_open()) return true;
    return false;
  }

  std::vector<CellGrid> grids;  // the terminal at each key wait
};

// ---- A damaged data file at start-up ----

TEST_F(HaltCasesTest, DamagedDataFileAtStartupHaltsWithTheWindowTheDiagnosticAnd255) {
  struct Case {
    const char* name;
    int offset;  // in the VENDORS.DAT header
    int add;     // added to the little-endian 16-bit word there
    std::string code_line;
  };
  const Case cases[] = {
      {"wrong signature", 0, 1, "ERROR CODE:36 INVALID DATA FILE"},
      {"slot length that mismatches", 19, 1, "ERROR CODE:47 INVALID RECORD DECLARATION"},
  };
  make_files();
  const std::string earlier = "an earlier entry\n\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bytes_of("INVENTRY.ERR").assign(earlier.begin(), earlier.end());
    std::vector<uint8_t>& dat = bytes_of("VENDORS.DAT");
    const std::vector<uint8_t> good = dat;
    const int word = (dat[c.offset] | dat[c.offset + 1] << 8) + c.add;
    dat[c.offset] = static_cast<uint8_t>(word);
    dat[c.offset + 1] = static_cast<uint8_t>(word >> 8);
    // INVENTRY and LOCATION are opened first and are open when VENDORS stops.
    bool open_at_halt = false;
    files.on_open = [&](const std::string& path, platform::Access) {
      if (path.find(sys::kDiagnosticFileName) != std::string::npos) open_at_halt = any_data_file_open();
    };
    grids.clear();
    keyboard.add({'x'});

    const Outcome out = run_program(STARTUP);

    EXPECT_EQ(out.exit_code, 255);
    const std::array<std::string, 4> lines = {kHaltLine1, "ERROR IN OPEN", c.code_line, "DOS ERROR :0 "};
    ASSERT_FALSE(grids.empty());
    expect_halt_window(grids.back(), lines);
    EXPECT_EQ(keyboard.keys_left(), 0u);  // the key on the way out was read
    EXPECT_EQ(diagnostic().substr(0, earlier.size()), earlier);
    EXPECT_EQ(diagnostic().substr(earlier.size(), joined(lines).size()), joined(lines));
    EXPECT_TRUE(open_at_halt);
    EXPECT_FALSE(any_data_file_open());
    files.on_open = nullptr;
    dat = good;
  }
}

// ---- A damaged key page met by a table ----

TEST_F(HaltCasesTest, DamagedKeyPageReadFromTheCategoryTableHaltsWith38) {
  make_files();
  // Enough categories for a two-level key: a root over several leaves.
  ASSERT_EQ(storage::OPEN(storage::CATEGORY), 0);
  storage::Record& cat = storage::globals().record(storage::FileId::kCategory);
  for (int i = 1; i <= 60; ++i) {
    cat.set_string(storage::CAT_CATEGORY, "CAT" + std::to_string(100 + i));
    ASSERT_EQ(storage::ADD(storage::CATEGORY), 0);
  }
  storage::close_all();
  const std::vector<uint8_t> good = bytes_of("CATEGORY.K01");
  auto u32 = [](const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
  };
  ASSERT_EQ(good[33], 2);  // two levels
  const uint32_t root = u32(good, 0);
  const uint32_t first_leaf = u32(good, root * 512 + 13);
  const uint32_t highest = u32(good, 8);

  struct Case {
    const char* name;
    size_t at;       // byte of the first leaf changed
    uint32_t value;  // written there (one byte for the count, four for a link)
    int size;
    std::vector<int> table_keys;
  };
  std::vector<std::string> checks;  // the "At:" line of each case's entry
  const Case cases[] = {
      {"entry count above M", first_leaf * 512, 200, 1, {}},
      {"next link beyond the highest page",
       first_leaf * 512 + 1,
       highest + 7,
       4,
       {k::kPgDn, k::kPgDn, k::kPgDn, k::kPgDn, k::kPgDn, k::kPgDn}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t>& key = bytes_of("CATEGORY.K01");
    key = good;
    for (int i = 0; i < c.size; ++i)
      key[c.at + static_cast<size_t>(i)] = static_cast<uint8_t>(c.value >> (8 * i));
    grids.clear();
    press(kToCategoryTable);
    press(c.table_keys);
    keyboard.add({'x', k::kEsc, k::kEsc, k::kEsc});

    const Outcome out = run_program(STARTUP);

    EXPECT_EQ(out.exit_code, 255);
    ASSERT_FALSE(grids.empty());
    expect_halt_window(grids.back(),
                       {kHaltLine1, "ERROR IN GETNODE", "ERROR CODE:38 INVALID KEY FILE", "DOS ERROR :0 "});
    // The entry names the check that stopped, from the line after the four.
    const std::string entry = "ERROR IN GETNODE\nERROR CODE:38 INVALID KEY FILE\nDOS ERROR :0 \nAt: ";
    const std::string file = diagnostic();
    const size_t at = file.rfind(entry);
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + entry.size();
    checks.push_back(file.substr(from, file.find('\n', from) - from));
    EXPECT_TRUE(checks.back().starts_with("src/storage/key_file.cpp:")) << checks.back();
    EXPECT_FALSE(any_data_file_open());
    keyboard = platform::ScriptedKeyboard{};
    keyboard.on_wait([this] { grids.push_back(terminal.cells()); });
  }
  // Two different checks, one window text: the diagnostic file tells them apart.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_NE(checks[0], checks[1]);
}

// ---- Memory exhausted anywhere ----

TEST_F(HaltCasesTest, MemoryExhaustedInAProcedureHaltsWith8) {
  make_files();
  grids.clear();
  keyboard.add({'x'});
  // A procedure whose allocation fails with a data file open.
  const Outcome out = run_program([] {
    storage::OPEN(storage::CATEGORY);
    throw std::bad_alloc{};
  });

  EXPECT_EQ(out.exit_code, 255);
  EXPECT_TRUE(out.note.starts_with("Program Halt: error 8 (at src/app/program.cpp:")) << out.note;
  ASSERT_FALSE(grids.empty());
  expect_halt_window(grids.back(), {kHaltLine1, "", "ERROR CODE:8 INSUFFICIENT MEMORY", "DOS ERROR :0 "});
  EXPECT_NE(diagnostic().find("\nERROR CODE:8 INSUFFICIENT MEMORY\nDOS ERROR :0 \nAt: src/app/program.cpp:"),
            std::string::npos);
  EXPECT_FALSE(any_data_file_open());
}

// ---- A failing disk during an add from the category form ----

class FailingDiskTest : public HaltCasesTest {
 protected:
  FailingDiskTest() { make_files(); }

  // Adds the category TOOLS from the form, on failing file services as the
  // real program has them (CriticalFiles over the disk).
  Outcome add_tools(const std::vector<int>& after) {
    platform::Services s = platform::services();
    s.files = &critical;
    platform::ServicesScope scope(s);
    press(kToCategoryTable);
    keyboard.add({k::kIns});
    keyboard.type("TOOLS");
    keyboard.add({k::kCtrlEnter});
    press(after);
    return run_program(STARTUP);
  }

  // After a run in which a write failed, the marker stays and the next start
  // rebuilds the keys (OPEN reports 46) before the record is looked up.
  bool tools_stored() {
    storage::reset_engine();
    if (storage::OPEN(storage::CATEGORY) == 46) storage::BUILD(storage::CATEGORY);
    EXPECT_EQ(storage::ERROR_CODE(), 0);
    storage::globals().record(storage::FileId::kCategory).set_string(storage::CAT_CATEGORY, "TOOLS");
    const bool found = storage::GET(storage::CATEGORY, storage::CAT_CAT_NAME) == 0;
    storage::close_all();
    return found;
  }

  // The first grid whose row 10 shows the critical-error prompt, or null.
  const CellGrid* prompt() const {
    for (const CellGrid& g : grids)
      if (text_at(g, 10, 14, 29) == "Error on disk C: during write") return &g;
    return nullptr;
  }

  platform::FaultyFiles faulty{files};
  platform::CriticalFiles critical{faulty};
};

TEST_F(FailingDiskTest, DiskFullOnTheDataFileHaltsNamingTheFile) {
  faulty.fail(platform::FaultyFiles::Op::kWrite, 1, platform::kDiskFull, "CATEGORY.DAT", true);
  const Outcome out = add_tools({'x'});

  EXPECT_EQ(out.exit_code, 255);
  ASSERT_GE(grids.size(), 2u);
  // The form was up when the write failed.
  EXPECT_NE(trimmed(text_at(grids[grids.size() - 2], 10, 18, 38)).find("CATEGORY FORM"), std::string::npos);
  const std::array<std::string, 4> lines = {kHaltLine1, memory.full_path("CATEGORY.DAT") + " :39",
                                            "ERROR CODE:39 DISK FULL", "DOS ERROR :0 "};
  expect_halt_window(grids.back(), lines);
  EXPECT_EQ(diagnostic().substr(0, joined(lines).size()), joined(lines));
  EXPECT_FALSE(prompt());  // a full disk is not put to the operator
  EXPECT_FALSE(any_data_file_open());

  // The files still open at the next start. The journal had taken the
  // change before the data file refused it, so the next start finishes it:
  // the category is there whole.
  faulty.clear();
  grids.clear();
  keyboard.add({k::kEsc});
  EXPECT_EQ(run_program(STARTUP).exit_code, 0);
  EXPECT_TRUE(tools_stored());
}

TEST_F(FailingDiskTest, GeneralFailureAsksTheOperatorRetryStoresAbortEndsWith255) {
  // One failing write, then the disk works again: Retry stores the record
  // and the operator leaves the table, the menu and the program.
  faulty.fail(platform::FaultyFiles::Op::kWrite, 1, platform::kGeneralFailure, "CATEGORY.DAT");
  Outcome out = add_tools({'r', k::kEsc, k::kEsc, k::kEsc});
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(keyboard.keys_left(), 0u);
  const CellGrid* shown = prompt();
  ASSERT_TRUE(shown);
  EXPECT_EQ(text_at(*shown, 11, 14, 15), "General failure");
  EXPECT_EQ(text_at(*shown, 12, 14, 7), "Action:");
  EXPECT_EQ(text_at(*shown, 12, 30, 33), "(R)etry  - After Correcting Error");
  EXPECT_EQ(text_at(*shown, 13, 30, 28), "(A)bort  - End This Program!");
  EXPECT_EQ(trimmed(text_at(*shown, 14, 14, 51)), "");  // no Ignore for a disk
  EXPECT_TRUE(tools_stored());

  // A disk that stays broken: Abort ends the program with 255.
  storage::reset_engine();
  storage::OPEN(storage::CATEGORY);
  storage::globals().record(storage::FileId::kCategory).set_string(storage::CAT_CATEGORY, "TOOLS");
  ASSERT_EQ(storage::GET(storage::CATEGORY, storage::CAT_CAT_NAME), 0);
  ASSERT_EQ(storage::DELETE(storage::CATEGORY), 0);
  storage::close_all();
  grids.clear();
  faulty.fail(platform::FaultyFiles::Op::kWrite, 1, platform::kGeneralFailure, "CATEGORY.DAT", true);
  out = add_tools({'a', 'a', 'a', 'a'});
  EXPECT_EQ(out.exit_code, 255);
  EXPECT_TRUE(prompt());
  EXPECT_FALSE(any_data_file_open());
}

// ---- Ctrl-C while the main menu waits ----

TEST_F(HaltCasesTest, CtrlCInTheMainMenuShowsProgramStopEnterContinuesEscEnds) {
  make_files();
  auto expect_stop_window = [](const CellGrid& g) {
    EXPECT_EQ(trimmed(text_at(g, 11, 17, 48)), "Program Stop  INVENTORY 1.0");
    // "Ctrl-Break" centred: first column 18 + (47 - 10) / 2 = 36.
    EXPECT_EQ(text_at(g, 13, 17, 48), std::string(19, ' ') + "Ctrl-Break" + std::string(19, ' '));
    EXPECT_EQ(text_at(g, 15, 19, 44), "Press Esc to quit program, Enter to continue");
  };

  // The menu with the bar moved to LOCATIONS, as a run without a break shows it.
  press({k::kDown, k::kEsc});
  ASSERT_EQ(run_program(STARTUP).exit_code, 0);
  ASSERT_EQ(grids.size(), 2u);
  const CellGrid bar_on_locations = grids[1];
  EXPECT_EQ(bar_on_locations[platform::cell_index(12, 14)].attribute, 0x71);  // the bar, row 13
  EXPECT_EQ(bar_on_locations[platform::cell_index(10, 14)].attribute, 0x1F);  // INVENTORY, row 11

  // Ctrl-C once the bar is on LOCATIONS: the menu's next break check shows
  // the window over the menu, and Enter lets the menu go on as it was.
  grids.clear();
  press({k::kDown, platform::ScriptedKeyboard::kBreak, k::kEnter, k::kEsc});
  Outcome out = run_program(STARTUP);
  EXPECT_EQ(out.exit_code, 0);
  ASSERT_EQ(grids.size(), 3u);
  expect_stop_window(grids[1]);
  // Outside the window and its shadow (rows 10-17, columns 16-66) the menu
  // is untouched while the window is up.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      if (r >= 10 && r <= 17 && c >= 16 && c <= 66) continue;
      ASSERT_EQ(grids[1][platform::cell_index(r - 1, c - 1)],
                bar_on_locations[platform::cell_index(r - 1, c - 1)])
          << "row " << r << " column " << c;
    }
  EXPECT_EQ(grids[2], bar_on_locations);
  EXPECT_EQ(keyboard.keys_left(), 0u);
  EXPECT_TRUE(speaker.beeps().empty());

  // Esc on the window ends the program at once with 0; the keys after it
  // are never read.
  grids.clear();
  press({k::kDown, platform::ScriptedKeyboard::kBreak, k::kEsc, k::kEnter, k::kEnter});
  out = run_program(STARTUP);
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(keyboard.keys_left(), 2u);
  ASSERT_FALSE(grids.empty());
  expect_stop_window(grids.back());
  EXPECT_FALSE(any_data_file_open());
}

}  // namespace
}  // namespace app
