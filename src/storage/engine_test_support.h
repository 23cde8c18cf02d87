#pragma once
// A fresh world for record-engine tests (platform/test_world.h): in-memory
// files, a clock that stands still, a silent halt handler, empty record
// buffers, no file open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/services.h"
#include "platform/test_world.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/halt.h"
#include "storage/key_check.h"
#include "storage/record_ops.h"

namespace storage::engine_test {

class EngineWorld : public ::testing::Test {
 protected:
  explicit EngineWorld(platform::Files* files = nullptr) {
    if (files) use_files(*files);
    set_halt_handler([](const storage::ProgramHalt&) {});
  }

  // Installs other file services (e.g. a FaultyFiles around files_).
  void use_files(platform::Files& files) { platform::services().files = &files; }

  static std::string path(const std::string& name) { return "/mem/" + name; }

  // Problems the checker finds in every key file of `file`.
  std::vector<std::string> check_keys(const FileDef& file) {
    std::vector<std::string> problems;
    for (const KeyDef* key : file.keys) {
      int error = 0;
      std::string name = std::string(file.name) + ".K0" + std::to_string(key->number);
      auto f = files_.open(path(name), platform::Access::kReadOnly, error);
      if (!f) {
        problems.push_back("cannot open " + name);
        continue;
      }
      for (auto& p : check_key_file(*f, *key)) problems.push_back(name + ": " + p);
    }
    return problems;
  }

  platform::TestWorld world_;
  platform::MemoryFiles& files_ = world_.files;
  platform::FixedClock& clock_ = world_.clock;
};

inline Record& buffer(const FileDef& f) { return globals().record(f.id); }

// Runs fn and returns the stop it made; code 0 when it did not stop.
template <class F>
ProgramHalt stop_of(F&& fn) {
  try {
    fn();
  } catch (const ProgramHalt& h) {
    return h;
  }
  return ProgramHalt{kNoError, "", {}};
}

}  // namespace storage::engine_test
