// A copy that opened a file read-only while another program writes it: it
// reads what is on the disk now, not what it saw when it opened the file; a
// read that meets a change half done is tried again instead of stopping; a
// change is refused with a code, and nothing is written.
#include <cstring>
#include <map>

#include "platform/forwarding_files.h"
#include "storage/engine_test_support.h"

namespace storage::engine_test {
namespace {

// In-memory files with two abilities of a shared disk: opening for writing
// can be refused (another program holds the file, or the disk is
// write-protected), and reads of a path can come back garbled, as a read
// of a page the other program is rewriting may.
class SharedFiles : public platform::ForwardingFiles {
 public:
  explicit SharedFiles(platform::MemoryFiles& inner) : ForwardingFiles(inner) {}

  int refuse_writing = 0;  // error for read-write opens of data files, 0 = allowed
  // Reads of paths containing `part`: the next `count` after `skip` more are garbled.
  void garble(std::string part, int skip, int count) {
    part_ = std::move(part);
    skip_ = skip;
    garbled_ = count;
  }
  int garbled_reads = 0;

  std::unique_ptr<platform::File> open(const std::string& path, platform::Access access,
                                       int& error) override {
    if (refuse_writing && access == platform::Access::kReadWriteDenyWrite) {
      error = refuse_writing;
      return nullptr;
    }
    auto inner = inner_files().open(path, access, error);
    return inner ? std::make_unique<Handle>(*this, std::move(inner)) : nullptr;
  }

 private:
  class Handle : public platform::ForwardingFile {
   public:
    Handle(SharedFiles& owner, std::unique_ptr<platform::File> inner)
        : ForwardingFile(std::move(inner)), owner_(owner) {}
    platform::IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
      platform::IoResult r = inner().read_at(offset, buffer, count);
      if (owner_.garbles(path())) std::memset(buffer, 0xFF, r.bytes);
      return r;
    }

   private:
    SharedFiles& owner_;
  };

  bool garbles(const std::string& path) {
    if (part_.empty() || path.find(part_) == std::string::npos || garbled_ == 0) return false;
    if (skip_ > 0) {
      --skip_;
      return false;
    }
    if (garbled_ > 0) --garbled_;
    ++garbled_reads;
    return true;
  }

  std::string part_;
  int skip_ = 0;
  int garbled_ = 0;  // -1: every read from then on
};

using Disk = std::map<std::string, std::vector<uint8_t>>;

const char* const kCategoryFiles[] = {"CATEGORY.DAT", "CATEGORY.K01"};

class SharedReadTest : public EngineWorld {
 protected:
  SharedReadTest() : shared_(files_) { use_files(shared_); }
  ~SharedReadTest() override {
    reset_engine();
    use_files(files_);
  }

  static std::string name(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "C%05d", n);
    return text;
  }

  // Adds categories numbered from..to (in an order that fills the key's
  // inner pages, not only its right edge) as the program that holds the file.
  void add(int from, int to) {
    for (int n = from; n <= to; ++n) {
      const int k = from + (n - from) * 7 % (to - from + 1);
      buffer(CATEGORY).set_string(CAT_CATEGORY, name(k));
      ASSERT_EQ(ADD(CATEGORY), 0) << k;
    }
  }

  Disk disk() {
    Disk d;
    for (const char* f : kCategoryFiles) d[f] = files_.bytes(path(f));
    return d;
  }
  // Puts the files' bytes in place under the open handles, as another
  // program's writes would.
  void write_behind(const Disk& d) {
    for (auto& [f, bytes] : d) files_.bytes(path(f)) = bytes;
  }

  // Every category in key order, through SET and NEXT.
  std::vector<std::string> read_all() {
    std::vector<std::string> seen;
    SET(CAT_CAT_NAME);
    while (NEXT(CATEGORY) == 0) seen.push_back(buffer(CATEGORY).get_string(CAT_CATEGORY));
    return seen;
  }

  static std::vector<std::string> names(int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n) v.push_back(name(n) + "    ");
    return v;
  }

  SharedFiles shared_;
};

// The reader opens the files with 3 categories; the writer then takes them to
// 800 (a key file of three levels): every table, count and lookup of the
// reader shows the 800, also after it has read through a position it held.
TEST_F(SharedReadTest, ReadOnlyCopySeesChangesMadeAfterItOpened) {
  ASSERT_EQ(CREATE(CATEGORY), 0);
  add(1, 3);
  ASSERT_EQ(CLOSE(CATEGORY), 0);
  const Disk small = disk();
  ASSERT_EQ(OPEN(CATEGORY), 0);
  add(4, 800);
  ASSERT_EQ(CLOSE(CATEGORY), 0);
  const Disk large = disk();
  write_behind(small);

  shared_.refuse_writing = platform::kSharingViolation;
  ASSERT_EQ(OPEN(CATEGORY), kOpenedReadOnly);
  ASSERT_EQ(read_all(), names(1, 3));
  SET(CAT_CAT_NAME);
  ASSERT_EQ(NEXT(CATEGORY), 0);  // C00001, a position held across the change

  write_behind(large);
  EXPECT_EQ(RECORDS(CAT_CAT_NAME), 800u);
  ASSERT_EQ(NEXT(CATEGORY), 0);
  EXPECT_EQ(buffer(CATEGORY).get_string(CAT_CATEGORY), name(2) + "    ");
  EXPECT_EQ(read_all(), names(1, 800));
  buffer(CATEGORY).set_string(CAT_CATEGORY, name(777));
  EXPECT_EQ(GET(CATEGORY, CAT_CAT_NAME), 0);
  EXPECT_NE(POINTER(CATEGORY), 0u);
  EXPECT_EQ(GET(CATEGORY, 800), 0);
}

// Reads that come back garbled (the writer rewriting those pages right then)
// are read again: no stop, and the pass sees every record. Reads that stay
// garbled are damage after all: one stop, 38 "ERROR IN GETNODE".
TEST_F(SharedReadTest, TornReadIsRetriedButLastingDamageStops) {
  ASSERT_EQ(CREATE(CATEGORY), 0);
  add(1, 300);
  ASSERT_EQ(CLOSE(CATEGORY), 0);
  shared_.refuse_writing = platform::kSharingViolation;
  ASSERT_EQ(OPEN(CATEGORY), kOpenedReadOnly);

  static int stops;
  stops = 0;
  HaltHandler counting = set_halt_handler([](const storage::ProgramHalt&) { ++stops; });
  for (int skip : {0, 1, 2, 3, 5}) {
    shared_.garble("CATEGORY.K01", skip, 2);
    EXPECT_EQ(read_all(), names(1, 300)) << skip;
  }
  shared_.garble("CATEGORY.DAT", 3, 1);
  EXPECT_EQ(read_all(), names(1, 300));
  EXPECT_EQ(stops, 0);
  EXPECT_GT(shared_.garbled_reads, 0);

  SET(CAT_CAT_NAME);
  shared_.garble("CATEGORY.K01", 0, -1);
  ProgramHalt h = stop_of([] { NEXT(CATEGORY); });
  EXPECT_EQ(h.code, kInvalidKeyFile);
  EXPECT_EQ(h.text, "ERROR IN GETNODE");
  EXPECT_EQ(stops, 1);
  set_halt_handler(counting);
}

// ADD, PUT and DELETE on a file opened read-only report a code and write
// nothing: 5 "ACCESS DENIED" when another program holds the file, 19 with the
// write-protected disk's text when the disk refused.
TEST_F(SharedReadTest, ChangesOfReadOnlyFileAreRefusedWithACode) {
  ASSERT_EQ(CREATE(CATEGORY), 0);
  add(1, 2);
  ASSERT_EQ(CLOSE(CATEGORY), 0);
  const Disk before = disk();

  struct Case {
    int refusal;
    int code;
    std::string_view text;
  };
  for (const Case& c : {Case{platform::kSharingViolation, 5, "ACCESS DENIED"},
                        Case{platform::kAccessDenied, 5, "ACCESS DENIED"},
                        Case{platform::kWriteProtected, 19, "WRITE-PROTECTED DISK"}}) {
    shared_.refuse_writing = c.refusal;
    ASSERT_EQ(OPEN(CATEGORY), kOpenedReadOnly);
    buffer(CATEGORY).set_string(CAT_CATEGORY, "NEW");
    EXPECT_EQ(ADD(CATEGORY), c.code);
    EXPECT_EQ(ERROR_TEXT(), c.text);
    ASSERT_EQ(GET(CATEGORY, 1), 0);
    buffer(CATEGORY).set_string(CAT_CATEGORY, "CHANGED");
    EXPECT_EQ(PUT(CATEGORY), c.code);
    EXPECT_EQ(DELETE(CATEGORY), c.code);
    EXPECT_EQ(ERROR_TEXT(), c.text);
    EXPECT_EQ(POINTER(CATEGORY), 1u);
    EXPECT_EQ(CLOSE(CATEGORY), 0);
    EXPECT_EQ(disk(), before);
    EXPECT_FALSE(files_.exists(path("CATEGORY.DIRTY")));
  }
}

}  // namespace
}  // namespace storage::engine_test
