// The report procedures over the data files. Kept apart from the report
// bodies, which tests drive with records of their own.
#include <string_view>

#include "platform/printer.h"
#include "report/check_print.h"
#include "report/locate_report.h"
#include "report/print_engine.h"
#include "report/procedures.h"
#include "report/prodno_report.h"
#include "report/vendor_report.h"
#include "storage/record_ops.h"

namespace report {
namespace {

// A key of a data file read with SET, EOF and NEXT.
class KeySource : public RecordSource {
 public:
  explicit KeySource(const storage::KeyDef& key) : key_(key), file_(storage::file_def(key.file)) {}
  void set() override { storage::SET(key_); }
  bool eof() override { return storage::eof(file_); }
  void next() override { storage::NEXT(file_); }

 private:
  const storage::KeyDef& key_;
  const storage::FileDef& file_;
};

// Prints a report over a key, named for the printer by its procedure's
// name (a printer directory names each report's file by it). When the program ends in the middle (the
// operator quits from the "Program Stop" window, a fatal stop), the
// sections printed so far still go to the printer, which is then put back
// as it was; after Abort on the printer's own failure nothing more is sent.
void print_over(std::string_view name, const storage::KeyDef& key, void (*print)(RecordSource&)) {
  KeySource source(key);
  reports().output.name_report(name);
  try {
    print(source);
  } catch (const platform::ProgramAbort&) {
    throw;
  } catch (...) {
    reports().output.finish();
    throw;
  }
}

}  // namespace

void PRT_PRODNO() {
  CHECK_PRINT();
  print_over("PRT_PRODNO", storage::INV_PROD_NO, print_prodno);
}

void PRT_LOCATE() {
  CHECK_PRINT();
  print_over("PRT_LOCATE", storage::INV_PROD_LOCATE, print_locate);
}

void PRT_VENDOR() {
  CHECK_PRINT();
  print_over("PRT_VENDOR", storage::VEN_NAME, print_vendor);
}

}  // namespace report
