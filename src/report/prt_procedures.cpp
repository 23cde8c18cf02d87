// The report procedures over the data files. Kept apart from the report
// bodies, which tests drive with records of their own.
#include "report/check_print.h"
#include "report/locate_report.h"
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

}  // namespace

void PRT_PRODNO() {
  CHECK_PRINT();
  KeySource source(storage::INV_PROD_NO);
  print_prodno(source);
}

void PRT_LOCATE() {
  CHECK_PRINT();
  KeySource source(storage::INV_PROD_LOCATE);
  print_locate(source);
}

void PRT_VENDOR() {
  CHECK_PRINT();
  KeySource source(storage::VEN_NAME);
  print_vendor(source);
}

}  // namespace report
