#pragma once
// Test support: a fresh world (platform/test_world.h) whose files are real
// files in a new temporary directory (removed afterwards), with a silent
// halt handler, for tests that need what only real files show (links, locks
// between processes).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix/posix_files.h"
#include "platform/test_world.h"
#include "storage/engine_state.h"
#include "storage/halt.h"
#include "storage/record.h"

namespace storage {

class RealDirectoryWorld : public testing::Test {
 protected:
  // `name` starts the temporary directory's name.
  explicit RealDirectoryWorld(const std::string& name) {
    set_halt_handler([](const storage::ProgramHalt&) {});
    std::string pattern = testing::TempDir() + name + "_XXXXXX";
    EXPECT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    files_ = std::make_unique<platform::PosixFiles>(dir_);
    world_.services().files = files_.get();
  }
  ~RealDirectoryWorld() override {
    world_.reset();  // files still open are closed while files_ stands
    std::filesystem::remove_all(dir_);
  }

  platform::TestWorld world_{platform::DateTime{}};
  std::string dir_;
  platform::FixedClock& clock_ = world_.clock;
  std::unique_ptr<platform::PosixFiles> files_;
};

}  // namespace storage
