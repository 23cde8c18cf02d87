#pragma once
// A fresh record engine over in-memory files for one test: fixed clock,
// silent halt handler, empty record buffers, no file open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/memory_files.h"
#include "platform/services.h"
#include "storage/engine.h"
#include "storage/halt.h"
#include "storage/key_check.h"
#include "storage/record.h"
#include "storage/record_ops.h"

namespace storage::engine_test {

class EngineWorld : public ::testing::Test {
 protected:
  explicit EngineWorld(platform::Files* files = nullptr)
      : scope_(make_services(files)), previous_(set_halt_handler([](const storage::ProgramHalt&) {})) {
    reset_engine();
    globals() = Globals{};
  }
  ~EngineWorld() override {
    reset_engine();
    set_halt_handler(previous_);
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

  platform::MemoryFiles files_;
  platform::FixedClock clock_{platform::DateTime{2024, 5, 6, 7, 8, 9, 10}};

 private:
  platform::Services make_services(platform::Files* files) {
    platform::Services s;
    s.files = files ? files : &files_;
    s.clock = &clock_;
    return s;
  }
  platform::ServicesScope scope_;
  HaltHandler previous_;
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
