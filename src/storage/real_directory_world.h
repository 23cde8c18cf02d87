#pragma once
// Test support: a fresh record engine over real files in a new temporary
// directory (removed afterwards), with a clock that stands still and a
// silent halt handler, for tests that need what only real files show
// (links, locks between processes).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/posix/posix_files.h"
#include "platform/services.h"
#include "storage/engine.h"
#include "storage/halt.h"
#include "storage/record.h"

namespace storage {

class RealDirectoryWorld : public testing::Test {
 protected:
  // `name` starts the temporary directory's name.
  explicit RealDirectoryWorld(const std::string& name)
      : previous_(set_halt_handler([](int, const std::string&) {})) {
    std::string pattern = testing::TempDir() + name + "_XXXXXX";
    EXPECT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    files_ = std::make_unique<platform::PosixFiles>(dir_);
    platform::Services s;
    s.files = files_.get();
    s.clock = &clock_;
    scope_ = std::make_unique<platform::ServicesScope>(s);
    reset_engine();
    globals() = Globals{};
  }
  ~RealDirectoryWorld() override {
    reset_engine();
    scope_.reset();
    set_halt_handler(previous_);
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  platform::FixedClock clock_;
  std::unique_ptr<platform::PosixFiles> files_;

 private:
  std::unique_ptr<platform::ServicesScope> scope_;
  HaltHandler previous_;
};

}  // namespace storage
