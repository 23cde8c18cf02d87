// --printer=DIR/: each report in a new file of its own in DIR, named by the
// report and the time, never over another file and never through a link.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/clock.h"
#include "platform/posix/printer_device.h"
#include "platform/posix/scratch_directory_world.h"
#include "platform/services.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class PrinterDirectory : public testing::ScratchDirectory {
 protected:
  std::set<std::string> names() const {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) n.insert(e.path().filename().string());
    return n;
  }
  // Prints one report named `name` through a fresh printer on DIR/.
  void print(const std::string& name, const std::string& bytes) {
    auto printer = make_printer(dir_.string() + "/", "/nowhere");
    if (!name.empty()) printer->name_report(name);
    WriteResult r = printer->write(bytes.substr(0, 2));
    EXPECT_FALSE(r.failure);
    r = printer->write(bytes.substr(2));
    EXPECT_FALSE(r.failure);
    EXPECT_FALSE(printer->finish());
  }

  FixedClock clock_{DateTime{2026, 12, 14, 15, 30, 59, 99}};
  ServicesScope services_{{.clock = &clock_}};
};

TEST_F(PrinterDirectory, EachReportGetsANewFileNamedByTheReportAndTheTime) {
  std::ofstream(path("PRT_VENDOR-2026-12-14-1530.txt")) << "OLD";
  print("PRT_PRODNO", "first report");
  print("PRT_PRODNO", "second report");
  print("PRT_PRODNO", "third report");
  print("PRT_VENDOR", "vendors");
  print("", "no name");
  print("../x", "a name with a path in it");
  clock_.set(DateTime{2026, 12, 14, 15, 31, 0, 0});
  print("PRT_PRODNO", "a minute later");
  EXPECT_EQ(names(),
            (std::set<std::string>{"PRT_PRODNO-2026-12-14-1530.txt", "PRT_PRODNO-2026-12-14-1530-2.txt",
                                   "PRT_PRODNO-2026-12-14-1530-3.txt", "PRT_VENDOR-2026-12-14-1530.txt",
                                   "PRT_VENDOR-2026-12-14-1530-2.txt", "REPORT-2026-12-14-1530.txt",
                                   "___x-2026-12-14-1530.txt", "PRT_PRODNO-2026-12-14-1531.txt"}));
  EXPECT_EQ(read(path("PRT_PRODNO-2026-12-14-1530.txt")), "first report");
  EXPECT_EQ(read(path("PRT_PRODNO-2026-12-14-1530-3.txt")), "third report");
  EXPECT_EQ(read(path("PRT_VENDOR-2026-12-14-1530.txt")), "OLD");
  EXPECT_EQ(read(path("PRT_VENDOR-2026-12-14-1530-2.txt")), "vendors");
  EXPECT_EQ(read(path("PRT_PRODNO-2026-12-14-1531.txt")), "a minute later");
}

// A link planted under the next name, dangling or not, is passed over: the
// report goes to the next free name and the link's target is untouched.
TEST_F(PrinterDirectory, PlantedLinksAreNeverFollowed) {
  const fs::path outside = dir_ / "outside";
  fs::create_directory(outside);
  std::ofstream((outside / "victim").string()) << "keep";
  fs::create_symlink(outside / "victim", dir_ / "PRT_PRODNO-2026-12-14-1530.txt");
  fs::create_symlink(outside / "absent", dir_ / "PRT_PRODNO-2026-12-14-1530-2.txt");
  print("PRT_PRODNO", "report");
  EXPECT_EQ(read((outside / "victim").string()), "keep");
  EXPECT_FALSE(fs::exists(outside / "absent"));
  EXPECT_EQ(read(path("PRT_PRODNO-2026-12-14-1530-3.txt")), "report");
}

TEST_F(PrinterDirectory, AMissingDirectoryIsNotReady) {
  auto printer = make_printer(path("absent") + "/", "/nowhere");
  printer->name_report("PRT_PRODNO");
  const WriteResult r = printer->write("x");
  ASSERT_TRUE(r.failure);
  EXPECT_EQ(r.failure->kind, FailureKind::kNotReady);
  EXPECT_EQ(r.written, 0u);
  EXPECT_FALSE(fs::exists(path("absent")));
}

}  // namespace
}  // namespace platform
