// Links planted in the data directory: every file the program creates or
// rewrites there (the change marker, a key file being rebuilt, the rebuild's
// work file, the diagnostic file, the default printer file) is refused when a
// symbolic link stands in its place, and nothing is written through the link.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/printer_device.h"
#include "platform/services.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/halt.h"
#include "storage/key_check.h"
#include "storage/key_rebuild.h"
#include "storage/real_directory_world.h"
#include "storage/record.h"
#include "storage/record_ops.h"
#include "sys/diagnostic_file.h"

namespace storage {
namespace {

namespace fs = std::filesystem;

class PlantedLinks : public RealDirectoryWorld {
 protected:
  PlantedLinks() : RealDirectoryWorld("planted_links") {
    fs::create_directory(dir_ + "/elsewhere");
    std::ofstream(victim()) << "victim";
  }

  std::string victim() const { return dir_ + "/elsewhere/victim"; }
  std::string dangling() const { return dir_ + "/elsewhere/created"; }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  // Puts a link to the victim (or to a name that does not exist) at `name`.
  void plant(const std::string& name, bool to_victim = true) {
    fs::remove(at(name));
    fs::create_symlink(to_victim ? victim() : dangling(), at(name));
  }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Neither the victim nor the dangling link's target was touched.
  void expect_untouched() {
    EXPECT_EQ(contents(victim()), "victim");
    EXPECT_FALSE(fs::exists(dangling()));
  }
  static int stop_code(const std::function<void()>& fn, std::string* text = nullptr) {
    try {
      fn();
    } catch (const ProgramHalt& h) {
      if (text) *text = h.text;
      return h.code;
    }
    return -1;
  }
  void add_category(const char* name) {
    globals().record(FileId::kCategory).set_string(CAT_CATEGORY, name);
    ASSERT_EQ(ADD(CATEGORY), 0);
  }
};

TEST_F(PlantedLinks, WritingModesRefuseALinkAndReadingModesFollowIt) {
  for (bool to_victim : {true, false}) {
    SCOPED_TRACE(to_victim);
    for (platform::Access access :
         {platform::Access::kCreate, platform::Access::kCreateNew, platform::Access::kReadWrite}) {
      plant("WORK.TMP", to_victim);
      int error = 0;
      EXPECT_EQ(files_->open(at("WORK.TMP"), access, error), nullptr);
      EXPECT_EQ(error, platform::kAccessDenied);
      expect_untouched();
    }
  }
  // The data files themselves may be reached through a link.
  plant("WORK.TMP");
  int error = 0;
  EXPECT_NE(files_->open(at("WORK.TMP"), platform::Access::kReadOnly, error), nullptr);
  EXPECT_NE(files_->open(at("WORK.TMP"), platform::Access::kReadWriteDenyWrite, error), nullptr);
  // A file that must be new is refused when anything is there.
  std::ofstream(at("PLAIN.TMP")) << "x";
  EXPECT_EQ(files_->open(at("PLAIN.TMP"), platform::Access::kCreateNew, error), nullptr);
  EXPECT_EQ(error, platform::kAccessDenied);
  EXPECT_EQ(contents(at("PLAIN.TMP")), "x");
  fs::remove(at("PLAIN.TMP"));
  EXPECT_NE(files_->open(at("PLAIN.TMP"), platform::Access::kCreateNew, error), nullptr);
}

TEST_F(PlantedLinks, ChangeMarkerThroughALinkStopsBeforeAnyChange) {
  ASSERT_EQ(CREATE(CATEGORY), 0);
  const auto size = fs::file_size(at("CATEGORY.DAT"));
  for (bool to_victim : {true, false}) {
    plant("CATEGORY.DIRTY", to_victim);
    std::string text;
    globals().record(FileId::kCategory).set_string(CAT_CATEGORY, "TOOLS");
    EXPECT_EQ(stop_code([] { ADD(CATEGORY); }, &text), platform::kAccessDenied);
    EXPECT_EQ(text, at("CATEGORY.DIRTY") + " :5");
    expect_untouched();
    EXPECT_EQ(fs::file_size(at("CATEGORY.DAT")), size);
  }
}

TEST_F(PlantedLinks, KeyFileRebuiltThroughALinkStopsTheBuild) {
  ASSERT_EQ(CREATE(CATEGORY), 0);
  add_category("TOOLS");
  close_all();
  for (bool to_victim : {true, false}) {
    plant("CATEGORY.K01", to_victim);
    std::string text;
    EXPECT_EQ(stop_code([] { BUILD(CATEGORY); }, &text), platform::kAccessDenied);
    EXPECT_EQ(text, "ERROR IN BUILD");
    expect_untouched();
    close_all();
  }
}

// The work file of a large rebuild is always made new: a link left under its
// name is removed (the link, not its target) and the rebuild goes on.
TEST_F(PlantedLinks, RebuildWorkFileIsNeverWrittenThroughALink) {
  ASSERT_EQ(CREATE(CATEGORY), 0);
  for (const char* c : {"PAINT", "TOOLS", "GLUE", "NAILS", "ROPE"}) add_category(c);
  close_all();
  for (bool to_victim : {true, false}) {
    plant("CATEGORY.KTP", to_victim);
    struct Records : RecordSource {
      std::vector<std::string> names{"PAINT     ", "TOOLS     ", "GLUE      ", "NAILS     ", "ROPE      "};
      uint32_t n = 0;
      bool next(uint32_t& number, const uint8_t*& record) override {
        if (n == names.size()) return false;
        record = reinterpret_cast<const uint8_t*>(names[n].data());
        number = ++n;
        return true;
      }
    } records;
    KeyBuilder builder(CAT_CAT_NAME, at("CATEGORY.K01"), 1);  // a budget of two entries: runs are spilled
    uint32_t number = 0;
    const uint8_t* record = nullptr;
    while (records.next(number, record)) builder.add(number, record);
    builder.finish();
    EXPECT_GT(builder.runs_spilled(), 1u);
    expect_untouched();
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("CATEGORY.KTP"))));
    int error = 0;
    auto key_file = files_->open(at("CATEGORY.K01"), platform::Access::kReadOnly, error);
    ASSERT_TRUE(key_file);
    EXPECT_EQ(check_key_file(*key_file, CAT_CAT_NAME), std::vector<std::string>{});
  }
}

TEST_F(PlantedLinks, DiagnosticFileIsNotWrittenThroughALink) {
  for (bool to_victim : {true, false}) {
    plant("INVENTRY.ERR", to_victim);
    sys::append_diagnostic({"Program Halt", "a", "b", "c"});
    expect_untouched();
  }
  fs::remove(at("INVENTRY.ERR"));
  sys::append_diagnostic({"Program Halt", "a", "b", "c"});
  EXPECT_NE(contents(at("INVENTRY.ERR")).find("Program Halt\n"), std::string::npos);
}

TEST_F(PlantedLinks, DefaultPrinterFileRefusesALinkButANamedTargetMayBeOne) {
  for (bool to_victim : {true, false}) {
    plant("PRINTER.TXT", to_victim);
    auto printer = platform::make_printer("", dir_);
    const platform::WriteResult r = printer->write("REPORT\n\r");
    EXPECT_EQ(r.written, 0u);
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->os_error, platform::kAccessDenied);
    printer->finish();
    expect_untouched();
  }
  // Nor is a FIFO in its place waited on or written to.
  fs::remove(at("PRINTER.TXT"));
  ASSERT_EQ(mkfifo(at("PRINTER.TXT").c_str(), 0600), 0);
  EXPECT_TRUE(platform::make_printer("", dir_)->write("REPORT").failure);

  plant("LINKED.PRN");
  auto named = platform::make_printer(at("LINKED.PRN"), dir_);
  EXPECT_FALSE(named->write("REPORT").failure);
  named->finish();
  EXPECT_EQ(contents(victim()), "victimREPORT");
}

}  // namespace
}  // namespace storage
