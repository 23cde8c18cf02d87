/*
 * Runs a script line by line. parse_line turns each line into an Operation, and assignments are
 * applied to the record buffer before anything runs. run sends every other verb to the storage
 * calls and returns any value or field text to print after the error code. A halt handler that
 * does nothing is installed for the whole run, and files are closed at the end whatever stopped
 * the script.
 */
#include "tools/exec.h"

#include <string>

#include "storage/batch.h"
#include "storage/globals.h"
#include "storage/halt.h"
#include "storage/record_ops.h"
#include "tools/field_text.h"
#include "tools/script.h"

namespace tools {
namespace {

// The stop is reported from the ProgramHalt that exec_script catches, not by this handler.
void quiet_halt(const storage::ProgramHalt&) {}

// A commit the engine refused (the batch would not fit one journal record):
// nothing of the batch was written, so the script stops there.
struct BatchRefused {};

// For example, a one-field file gives " CAT:CATEGORY="Bolts     "", with each field led by a
// space.
std::string buffer_text(const storage::FileDef& file) {
  const storage::Record& record = storage::globals().record(file.id);
  std::string out;
  for (const storage::FieldDef* f : file.fields)
    out += " " + std::string(f->name) + "=" + field_text(record, *f);
  return out;
}

// Runs one operation; returns the text that follows " => code=N".
std::string run(const Operation& op) {
  if (op.verb == Verb::kBegin) {
    storage::begin_batch();
    return {};
  }
  if (op.verb == Verb::kCommit) {
    if (!storage::commit_batch()) throw BatchRefused{};
    return {};
  }
  const storage::FileDef& file = *op.file;
  // Fields follow a read only when it succeeded; a failed next prints its code alone.
  auto read_result = [&](int code) { return code == storage::kNoError ? buffer_text(file) : std::string(); };
  auto value = [](uint32_t v) { return " value=" + std::to_string(v); };
  switch (op.verb) {
    case Verb::kOpen:
      storage::OPEN(file);
      break;
    case Verb::kCreate:
      storage::CREATE(file);
      break;
    case Verb::kBuild:
      storage::BUILD(file);
      break;
    case Verb::kClose:
      storage::CLOSE(file);
      break;
    case Verb::kClear:
      storage::CLEAR(file);
      break;
    case Verb::kAssign:
      break;  // done by the caller, which can report a value that does not fit
    case Verb::kSet:
      if (op.key2)
        storage::SET(*op.key, *op.key2);
      else
        storage::SET(*op.key);
      break;
    case Verb::kNext:
      return read_result(storage::NEXT(file));
    case Verb::kPrevious:
      return read_result(storage::PREVIOUS(file));
    case Verb::kSkip:
      storage::SKIP(file, op.number);
      break;
    case Verb::kGet:
      // With a key the read goes through that key; otherwise op.number is taken as the record
      // number.
      return read_result(op.key ? storage::GET(file, *op.key) : storage::GET(file, op.number));
    case Verb::kAdd:
      storage::ADD(file);
      break;
    case Verb::kPut:
      storage::PUT(file);
      break;
    case Verb::kDelete:
      storage::DELETE(file);
      break;
    case Verb::kEof:
      return value(storage::eof(file) ? 1 : 0);
    case Verb::kBof:
      return value(storage::bof(file) ? 1 : 0);
    case Verb::kPointer:
      return value(storage::POINTER(file));
    case Verb::kRecords:
      return value(op.key ? storage::RECORDS(*op.key) : storage::RECORDS(file));
    case Verb::kShow:
      return buffer_text(file);
    // Both verbs already returned above; they are listed so that the switch names every verb.
    case Verb::kBegin:
    case Verb::kCommit:
      break;
  }
  return {};
}

// A halt while closing is swallowed, so the status already chosen stands.
void close_quietly() {
  try {
    storage::close_all();
  } catch (const storage::ProgramHalt&) {
  }
}

}  // namespace

int exec_script(std::istream& in, std::ostream& out) {
  storage::HaltHandler previous = storage::set_halt_handler(quiet_halt);
  int status = kExecOk;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    Operation op;
    std::string error;
    ParseResult parsed = parse_line(line, op, error);
    // Assigning here lets a value that does not fit, such as a 21-byte string for LOC:LOCATION,
    // end the script as a line error.
    if (parsed == ParseResult::kOperation && op.verb == Verb::kAssign)
      error = assign_field(storage::globals().record(op.file->id), *op.field, op.value);
    if (parsed == ParseResult::kError || !error.empty()) {
      out << "error line " << number << ": " << error << std::endl;
      status = kExecScriptError;
      break;
    }
    // Blank and comment lines print nothing but still count toward line numbers.
    if (parsed == ParseResult::kNothing) continue;
    try {
      std::string rest = run(op);
      // ERROR_CODE is whatever the engine last set, so an assign after a failed previous still
      // prints code=33.
      out << op.echo << " => code=" << storage::ERROR_CODE() << rest << std::endl;
    } catch (const storage::ProgramHalt& h) {
      out << "halt code=" << h.code << " text=" << quote(h.text) << std::endl;
      status = kExecHalted;
      break;
    } catch (const BatchRefused&) {
      out << op.echo
          << " => refused: the batch is too large for one journal record; nothing of it was written"
          << std::endl;
      status = kExecBatchRefused;
      break;
    }
  }
  // Reached after every break, halts included, before the caller's halt handler is put back.
  close_quietly();
  storage::set_halt_handler(previous);
  return status;
}

}  // namespace tools
