/*
 * Opens a data file for change, turning the record engine's answer codes into one line of why it
 * cannot be written, or into `missing` for a file not made yet. with_record_engine runs a command
 * with the engine's halt handler silenced, closes the files afterwards, and turns a ProgramHalt
 * into status 255.
 */
#include "tools/writable_file.h"

#include "storage/error_codes.h"
#include "storage/file_name.h"
#include "storage/halt.h"
#include "storage/os_error_words.h"
#include "storage/record_ops.h"
#include "storage/write_refusal.h"

namespace tools {

std::string open_for_change(const storage::FileDef& file, bool& missing) {
  missing = false;
  const std::string name = storage::data_file_name(file);
  int code = storage::OPEN(file);
  // BUILD's own answer is not looked at; the file counts as opened.
  if (code == storage::kRebuildKeys) {
    // A change was cut off: repair as the program's start-up does.
    storage::BUILD(file);
    code = 0;
  }
  if (code == storage::kFileNotFound) {
    missing = true;
    return {};
  }
  // Asks the system why writing is refused; a sharing violation gets the same words as below, and
  // no reason is reported as access denied.
  if (code == storage::kOpenedReadOnly) {
    const platform::OsError why = storage::write_refusal(file);
    return why == platform::kSharingViolation
               ? name + " is held by another program; close it first"
               : name + " cannot be written: " + storage::os_error_words(why ? why : platform::kAccessDenied);
  }
  if (code == storage::kSharingViolation) return name + " is held by another program; close it first";
  if (code != storage::kNoError)
    return name + " cannot be opened: " + std::string(storage::ERROR_TEXT()) + " (" + std::to_string(code) +
           ")";
  return {};
}

int with_record_engine(std::ostream& err, const std::function<int()>& body) {
  // The previous handler is put back before returning, on both paths.
  storage::HaltHandler previous = storage::set_halt_handler([](const storage::ProgramHalt&) {});
  int status = 0;
  try {
    status = body();
    storage::close_all();
  } catch (const storage::ProgramHalt& h) {
    err << "invtool: stopped: " << h.text << " (code " << h.code << ")\n";
    // Closing after a halt may halt again; that one is dropped so the first stop's text and status
    // 255 stand.
    try {
      storage::close_all();
    } catch (const storage::ProgramHalt&) {
    }
    status = 255;
  }
  storage::set_halt_handler(previous);
  return status;
}

}  // namespace tools
