/*
 * Sets up the shared fuzz world and the built files. The constructor points the platform services
 * at the in-memory files and fixed clock, silences halts, turns a wait for a busy file into
 * GaveUpWaiting and clears engine state; the destructor closes files and restores both handlers.
 * built_files runs build_script through exec_script once in a world of its own and copies each
 * data and key file. It then makes further changes in that same world and keeps the journal they
 * leave.
 */
#include "fuzz_world.h"

#include <sstream>

#include "storage/batch.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/journal.h"
#include "storage/record_ops.h"
#include "tools/exec.h"

namespace fuzz {
namespace {

platform::Services services_of(platform::Files& files, platform::Clock& clock) {
  platform::Services s;
  s.files = &files;
  s.clock = &clock;
  return s;
}

// Records enough to give every key file more than one page's worth of
// branching on some files, deleted slots (a free chain) and duplicate keys.
std::string build_script() {
  std::ostringstream s;
  s << "create LOCATION\ncreate CATEGORY\ncreate VENDORS\ncreate INVENTRY\n";
  // Steps of 7 and 5 are coprime with 12, so each name and each product number 100..111 occurs
  // once, while i % 3, i % 4 and i % 5 repeat values.
  for (int i = 0; i < 12; ++i) {
    s << "assign LOC:LOCATION \"Shelf " << (i * 7) % 12 << "\"\nadd LOCATION\n";
    s << "assign CAT:CATEGORY \"Cat" << (i * 5) % 12 << "\"\nadd CATEGORY\n";
    s << "assign VEN:VENDOR_NAME \"Vendor " << (i * 5) % 12 << "\"\n"
      << "assign VEN:VENDOR_LAST \"Last" << i % 3 << "\"\nadd VENDORS\n";
    s << "assign INV:PRODUCT_NO " << 100 + (i * 7) % 12 << "\n"
      << "assign INV:CATEGORY \"Cat" << i % 4 << "\"\n"
      << "assign INV:PROD_DESC1 \"Item " << i << "\"\n"
      << "assign INV:LOCATION \"Shelf " << i % 5 << "\"\n"
      << "assign INV:QUANTITY " << i * 3 << "\n"
      << "assign INV:PURCH_PRICE " << i << ".25\nadd INVENTRY\n";
  }
  // Records 3 and 8 of each file are deleted, leaving deleted slots.
  for (const char* file : {"LOCATION", "CATEGORY", "VENDORS", "INVENTRY"})
    s << "get " << file << " 3\ndelete " << file << "\nget " << file << " 8\ndelete " << file << "\n";
  s << "close LOCATION\nclose CATEGORY\nclose VENDORS\nclose INVENTRY\n";
  return s.str();
}

// The journal of a change and a batch on INVENTRY.DAT as the files above
// stand, cut at the end of its records (behind them lie only the zeros the
// file grows by): replayed over those files, it makes them the files after
// the changes. Taken before a checkpoint empties it.
std::vector<uint8_t> journal_of_changes() {
  using namespace storage;
  Record& rec = globals().record(INVENTRY.id);
  // GET fills the engine's INVENTRY record buffer, and the batch's ADD reuses it, so the new
  // record is record 5 as changed, with product number 900.
  if (OPEN(INVENTRY) != 0 || GET(INVENTRY, 5) != 0) __builtin_trap();
  rec.set_string(INV_PROD_DESC1, "Changed");
  if (PUT(INVENTRY) != 0) __builtin_trap();
  begin_batch();
  rec.set_decimal(INV_PRODUCT_NO, 900);
  if (ADD(INVENTRY) != 0 || GET(INVENTRY, 6) != 0 || DELETE(INVENTRY) != 0) __builtin_trap();
  if (!commit_batch()) __builtin_trap();
  const std::string path = "/mem/" + std::string(kJournalName);
  int error = 0;
  auto file = platform::services().files->open(path, platform::Access::kReadOnly, error);
  if (!file) __builtin_trap();
  const storage::JournalContents contents = storage::read_journal(*file, error);
  // Exactly two records are expected: the change and the committed batch.
  if (error || !contents.trusted || contents.records != 2) __builtin_trap();
  std::vector<uint8_t> bytes(contents.end);
  if (file->read_at(0, bytes.data(), bytes.size()).bytes != bytes.size()) __builtin_trap();
  return bytes;
}

}  // namespace

// scope_ is declared after files and clock_, so both exist when it takes their addresses.
FuzzWorld::FuzzWorld()
    : scope_(services_of(files, clock_)),
      previous_(storage::set_halt_handler([](const storage::ProgramHalt&) {})),
      previous_wait_(storage::set_wait_handler([](const std::string&, bool waiting) {
        if (waiting) throw GaveUpWaiting{};
      })) {
  storage::reset_engine();
  storage::globals() = storage::Globals{};
}

FuzzWorld::~FuzzWorld() {
  // close_all may throw ProgramHalt, and letting it out of a destructor would end the program.
  try {
    storage::close_all();
  } catch (const storage::ProgramHalt&) {
  }
  storage::reset_engine();
  storage::set_halt_handler(previous_);
  storage::set_wait_handler(previous_wait_);
}

const std::vector<std::string>& stored_file_names() {
  static const std::vector<std::string> names = {
      "LOCATION.DAT", "LOCATION.K01", "CATEGORY.DAT", "CATEGORY.K01", "VENDORS.DAT",
      "VENDORS.K01",  "VENDORS.K02",  "INVENTRY.DAT", "INVENTRY.K01", "INVENTRY.K02",
      "INVENTRY.K03", "INVENTRY.K04", kJournalName,
  };
  return names;
}

const std::map<std::string, std::vector<uint8_t>>& built_files() {
  static const std::map<std::string, std::vector<uint8_t>> built = [] {
    FuzzWorld world;
    std::istringstream in(build_script());
    std::ostringstream out;
    if (tools::exec_script(in, out) != tools::kExecOk) __builtin_trap();
    std::map<std::string, std::vector<uint8_t>> bytes;
    for (const std::string& name : stored_file_names())
      if (name != kJournalName) bytes[name] = world.files.bytes("/mem/" + name);
    bytes[kJournalName] = journal_of_changes();
    return bytes;
  }();
  return built;
}

}  // namespace fuzz
