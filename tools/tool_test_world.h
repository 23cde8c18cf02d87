#pragma once
// Test support for the invtool commands: a fresh world (platform/test_world.h)
// whose in-memory files are the data directory, with helpers that import
// CSV text into a file and dump it back.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/test_world.h"
#include "report/print_engine.h"
#include "storage/engine_state.h"
#include "storage/record.h"
#include "tools/dump.h"
#include "tools/import.h"

namespace tools::testing {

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
};

}  // namespace tools::testing
