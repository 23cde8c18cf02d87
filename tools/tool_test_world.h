#pragma once
// Test support for the invtool commands: a fresh world (platform/test_world.h)
// whose in-memory files are the data directory, with helpers that import
// CSV text into a file and dump it back.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/forwarding_files.h"
#include "platform/test_world.h"
#include "report/print_engine.h"
#include "storage/engine_state.h"
#include "storage/record.h"
#include "tools/command.h"
#include "tools/dump.h"
#include "tools/import.h"

namespace tools::testing {

// A disk that refuses every open for writing, as a read-only mount does.
class ReadOnlyDisk : public platform::ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                       int& error) override {
    if (access != platform::Access::kReadOnly) {
      error = platform::kWriteProtected;
      return nullptr;
    }
    return ForwardingFiles::open(path, access, error);
  }
  int remove(const std::string&) override { return platform::kWriteProtected; }
};

class ToolWorld : public ::testing::Test, public platform::TestWorld {
 public:
  ToolWorld() : TestWorld(platform::DateTime{2024, 3, 5, 14, 7, 9, 25}) {}

  struct Result {
    int status;
    std::string out, err;
  };
  Result import(const storage::FileDef& file, const std::string& csv, ImportOptions options = {}) {
    std::ostringstream out, err;
    int status = import_csv(file, csv, options, out, err);
    return {status, out.str(), err.str()};
  }
  // Rows that must go in; values not on file in the lookup files are let in.
  void load(const storage::FileDef& file, const std::string& csv) {
    Result r = import(file, csv, {.allow_unknown = true});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }
  std::string dump(const storage::FileDef& file, const storage::KeyDef* key = nullptr) {
    std::ostringstream out;
    EXPECT_EQ(dump_file(file, key, out), "");
    return out.str();
  }
  // `invtool ARGS...` over the installed files; `backup_dir` stands for
  // the DIR of backup and restore, `typed` for what is typed on standard
  // input, a terminal when `terminal`.
  Result invtool(const std::vector<std::string>& args, platform::Files* backup_dir = nullptr,
                 const std::string& typed = "", bool on_terminal = false) {
    std::string error;
    std::optional<Options> options = parse_command_line(args, error);
    EXPECT_TRUE(options) << error;
    if (!options) return {kUsageError, "", error};
    options->backup_dir = backup_dir;
    options->terminal = on_terminal;
    std::istringstream in(typed);
    std::ostringstream out, err;
    int status = run_command(*options, in, out, err);
    storage::reset_engine();
    return {status, out.str(), err.str()};
  }
};

}  // namespace tools::testing
