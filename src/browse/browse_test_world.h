#pragma once
// A fresh world for table and form tests (platform/test_world.h) with the
// four data files created empty and stops kept off the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "browse/browse_state.h"
#include "platform/screen_dump.h"
#include "platform/test_world.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/halt.h"
#include "storage/key_check.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace browse::testing_world {

using platform::CellGrid;

class BrowseWorld : public ::testing::Test, public platform::TestWorld {
 protected:
  BrowseWorld() {
    storage::set_halt_handler([](const storage::ProgramHalt&) {});
    for (const storage::FileDef* f : storage::FILES) storage::CREATE(*f);
    keyboard.on_wait([this] {
      screens.push_back(terminal.cells());
      if (keyboard.keys_left() == 0) last = terminal.cells();
    });
  }
  int beeps() const { return static_cast<int>(speaker.beeps().size()); }
  static storage::Record& buffer(const storage::FileDef& f) { return storage::globals().record(f.id); }

  // Adds a record built by `fill` on a cleared buffer.
  template <typename Fill>
  void add(const storage::FileDef& f, Fill fill) {
    storage::CLEAR(f);
    fill(buffer(f));
    ASSERT_EQ(storage::ADD(f), 0);
  }
  void add_text(const storage::FieldDef& field, const std::string& text) {
    add(storage::file_def(field.file), [&](storage::Record& r) { r.set_string(field, text); });
  }

  // Queues the keys that type a product into the inventory form, opened to
  // add: number, category TOOLS, description SAW, quantity 3, price,
  // vendor ACME, location A1 and date as given (the lookup values must be
  // on file; an empty price keeps the field as it is).
  void type_product(const std::string& number, const std::string& price, const std::string& date) {
    namespace k = screen::keys;
    keyboard.type(number);
    keyboard.add({k::kEnter});
    keyboard.type("TOOLS");
    keyboard.add({k::kEnter, k::kEnter});
    keyboard.type("SAW");
    keyboard.add({k::kEnter, k::kEnter, k::kEnter});
    keyboard.type("3");
    keyboard.add({k::kEnter});
    keyboard.type(price);
    keyboard.add({k::kEnter});
    keyboard.type("ACME");
    keyboard.add({k::kEnter});
    keyboard.type("A1");
    keyboard.add({k::kEnter});
    keyboard.type(date);
    keyboard.add({k::kEnter});
  }

  // How a run of a procedure ended.
  enum class End { kReturned, kScriptEnded, kExit };

  // Runs a procedure on a key script. `last` holds the screen at the wait
  // that found the script empty; `screens` the screen at every wait.
  End run(void (*procedure)(), std::initializer_list<int> keys) {
    keyboard.add(keys);
    screens.clear();
    last = {};
    try {
      procedure();
    } catch (const platform::KeyScriptEnd&) {
      return End::kScriptEnded;
    } catch (const sys::ProgramExit&) {
      return End::kExit;
    }
    return End::kReturned;
  }

  // Every key file of `f` keeps its invariants.
  void expect_keys_sound(const storage::FileDef& f) {
    for (const storage::KeyDef* key : f.keys) {
      int error = 0;
      const std::string name = std::string(f.name) + ".K0" + std::to_string(key->number);
      auto file = files.open(files.full_path(name), platform::Access::kReadOnly, error);
      ASSERT_TRUE(file) << name;
      EXPECT_EQ(storage::check_key_file(*file, *key), std::vector<std::string>{}) << name;
    }
  }

  // The values of one field of every live record on disk, sorted.
  std::vector<std::string> on_disk(const storage::FieldDef& field) {
    const storage::FileDef& f = storage::file_def(field.file);
    std::vector<std::string> values;
    for (int32_t n = 1; n <= 400; ++n)
      if (storage::GET(f, n) == 0) values.push_back(trimmed(buffer(f).get_string(field)));
    std::sort(values.begin(), values.end());
    return values;
  }

  static std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    return s;
  }

  // The characters of cells (row, column .. column + width - 1), 1-based,
  // as code page 437 bytes.
  static std::string text_at(const CellGrid& g, int row, int column, int width) {
    std::string s;
    for (int c = column; c < column + width; ++c)
      s += static_cast<char>(g[static_cast<size_t>((row - 1) * platform::kScreenColumns + c - 1)].character);
    return s;
  }
  static uint8_t attribute_at(const CellGrid& g, int row, int column) {
    return g[static_cast<size_t>((row - 1) * platform::kScreenColumns + column - 1)].attribute;
  }

  CellGrid last{};
  std::vector<CellGrid> screens;
};

}  // namespace browse::testing_world
