// The journal: its format as read back, batches, and crashes at every step
// of a run of changes, of a checkpoint and of the recovery itself. After
// each crash the next OPEN needs no rebuild and leaves the files byte for
// byte as a run that ended after the last change that returned (or, once
// the change's journal record was flushed, after that change).
#include "storage/journal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "platform/memory_files.h"
#include "storage/batch.h"
#include "storage/crc32c.h"
#include "storage/data_file.h"
#include "storage/engine_test_support.h"
#include "storage/key_node.h"
#include "storage/killing_files.h"

namespace storage::engine_test {
namespace {

const std::string kJournal = "/mem/INVENTRY.DIRTY";
const std::vector<std::string> kStored = {"INVENTRY.DAT", "INVENTRY.K01", "INVENTRY.K02", "INVENTRY.K03",
                                          "INVENTRY.K04"};

TEST(Crc32c, KnownValues) {
  EXPECT_EQ(crc32c("123456789", 9), 0xE3069283u);
  EXPECT_EQ(crc32c("", 0), 0u);
  const std::string text(1000, 'x');
  EXPECT_EQ(crc32c(text.data() + 7, 993, crc32c(text.data(), 7)), crc32c(text.data(), 1000));
  // Against the polynomial bit by bit, at every alignment and every length
  // of the eight-byte steps' tail.
  auto bitwise = [](const uint8_t* p, size_t n) {
    uint32_t c = ~0u;
    for (size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? 0x82F63B78u : 0);
    }
    return ~c;
  };
  std::vector<uint8_t> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 17);
  for (size_t from = 0; from < 9; ++from)
    for (size_t n : {0, 1, 7, 8, 9, 63, 64, 65, 250})
      EXPECT_EQ(crc32c(bytes.data() + from, n), bitwise(bytes.data() + from, n)) << from << " " << n;
}

// ---- the format read back ----

class JournalFormatTest : public ::testing::Test {
 protected:
  JournalContents read(const std::vector<uint8_t>& bytes) {
    files_.bytes("/mem/J") = bytes;
    int error = 0;
    auto f = files_.open("/mem/J", platform::Access::kReadOnly, error);
    return read_journal(*f, error);
  }
  // What a replay of the journal in /mem/J writes: file, offset, bytes, in order.
  struct Written {
    uint8_t file;
    uint64_t offset;
    std::vector<uint8_t> bytes;
  };
  std::vector<Written> replayed(const JournalContents& c) {
    int error = 0;
    auto f = files_.open("/mem/J", platform::Access::kReadOnly, error);
    std::vector<Written> out;
    EXPECT_EQ(replay_journal(*f, c,
                             [&](uint8_t file, uint64_t offset, const uint8_t* bytes, size_t count) {
                               if (!out.empty() && out.back().file == file &&
                                   out.back().offset + out.back().bytes.size() == offset)
                                 out.back().bytes.insert(out.back().bytes.end(), bytes, bytes + count);
                               else
                                 out.push_back({file, offset, std::vector<uint8_t>(bytes, bytes + count)});
                               return 0;
                             }),
              0);
    return out;
  }
  static std::vector<uint8_t> journal(uint32_t flags, std::initializer_list<std::vector<uint8_t>> records) {
    std::vector<uint8_t> b = encode_journal_header(JournalHeader{kJournalVersion, flags, 7});
    for (const auto& r : records) b.insert(b.end(), r.begin(), r.end());
    return b;
  }
  static std::vector<uint8_t> record(uint64_t sequence, uint8_t fill, uint64_t generation = 7) {
    return encode_journal_record(generation, sequence,
                                 {WriteRange{0, 100, RangeBytes(10, fill), {}, {}},
                                  WriteRange{2, 512, RangeBytes(512, fill), {}, {}}});
  }
  platform::MemoryFiles files_;
};

// Written a buffer at a time, a record is the same bytes as encoded whole,
// also with a range longer than the buffer and the zeros of a growth step.
TEST_F(JournalFormatTest, RecordWrittenInPiecesIsTheEncodedRecord) {
  RangeBytes large(3 * 1024 * 1024 + 17);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  const std::vector<WriteRange> ranges = {WriteRange{0, 100, RangeBytes(10, 0xA1), {}, {}},
                                          WriteRange{3, 4096, large, {}, {}}, WriteRange{1, 0, {}, {}, {}}};
  for (uint64_t zeros : {uint64_t{0}, uint64_t{5}, uint64_t{1} << 20}) {
    int error = 0;
    auto f = files_.open("/mem/W", platform::Access::kCreate, error);
    std::vector<uint8_t> expected(40, 0xEE);  // what lies before the record stays
    f->write_at(0, expected.data(), expected.size());
    ASSERT_EQ(write_journal_record(*f, 40, 9, 3, ranges, zeros), 0);
    const std::vector<uint8_t> record = encode_journal_record(9, 3, ranges);
    EXPECT_EQ(record.size(), journal_record_length(ranges));
    expected.insert(expected.end(), record.begin(), record.end());
    expected.resize(expected.size() + zeros, 0);
    EXPECT_TRUE(files_.bytes("/mem/W") == expected) << "zeros " << zeros;
  }
}

// A batch's run of pages, handed over where the batch kept them, is
// recorded as the same bytes as one range that holds them.
TEST_F(JournalFormatTest, RunOfPagesIsRecordedAsItsBytes) {
  std::vector<std::vector<uint8_t>> kept;
  WriteRange pages{2, 4096, {}, {}, {}};
  RangeBytes flat;
  for (uint8_t i = 0; i < 5; ++i) {
    kept.emplace_back(kWritePage, static_cast<uint8_t>(0x10 + i));
    kept.back()[i] = 0xEE;
    flat.insert(flat.end(), kept.back().begin(), kept.back().end());
  }
  for (const auto& page : kept) pages.pages.push_back(page.data());
  const std::vector<WriteRange> as_pages = {WriteRange{0, 100, RangeBytes(10, 1), {}, {}}, pages};
  const std::vector<WriteRange> as_bytes = {WriteRange{0, 100, RangeBytes(10, 1), {}, {}},
                                            WriteRange{2, 4096, flat, {}, {}}};
  EXPECT_EQ(journal_record_length(as_pages), journal_record_length(as_bytes));
  EXPECT_EQ(encode_journal_record(4, 2, as_pages), encode_journal_record(4, 2, as_bytes));
  int error = 0;
  auto f = files_.open("/mem/W", platform::Access::kCreate, error);
  ASSERT_EQ(write_journal_record(*f, 0, 4, 2, as_pages, 0), 0);
  EXPECT_EQ(files_.bytes("/mem/W"), encode_journal_record(4, 2, as_bytes));
}

TEST_F(JournalFormatTest, WholeRecordsAreReadAndATornTailIsIgnored) {
  const auto r1 = record(1, 0xA1), r2 = record(2, 0xB2);
  JournalContents c = read(journal(0, {r1, r2}));
  ASSERT_TRUE(c.trusted);
  ASSERT_EQ(c.records, 2u);
  const std::vector<Written> w = replayed(c);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[3].file, 2);
  EXPECT_EQ(w[3].offset, 512u);
  EXPECT_EQ(w[3].bytes, std::vector<uint8_t>(512, 0xB2));
  EXPECT_EQ(c.header.generation, 7u);

  // A torn third record: cut short, zeros where it should be, or whole in
  // length with a block that never arrived.
  const auto r3 = record(3, 0xC3);
  std::vector<uint8_t> cut(r3.begin(), r3.begin() + 100);
  std::vector<uint8_t> hole = r3;
  std::fill(hole.begin() + 300, hole.begin() + 400, 0);
  for (const auto& tail : {cut, std::vector<uint8_t>(r3.size(), 0), hole}) {
    c = read(journal(0, {r1, r2, tail}));
    EXPECT_TRUE(c.trusted);
    EXPECT_EQ(c.records, 2u);
  }
  // The file is reused: records left from before the last emptying end the
  // journal, also behind a torn record, and so do pieces of them.
  const auto stale = record(3, 0xD4, 6), stale_next = record(4, 0xE5, 6);
  const std::vector<uint8_t> stale_piece(stale.begin() + 40, stale.end());
  for (const auto& tail : {std::vector<std::vector<uint8_t>>{stale, stale_next},
                           std::vector<std::vector<uint8_t>>{cut, stale, stale_next},
                           std::vector<std::vector<uint8_t>>{hole, stale_piece, stale_next},
                           std::vector<std::vector<uint8_t>>{stale_piece}}) {
    std::vector<uint8_t> bytes = journal(0, {r1, r2});
    for (const auto& t : tail) bytes.insert(bytes.end(), t.begin(), t.end());
    c = read(bytes);
    EXPECT_TRUE(c.trusted);
    EXPECT_EQ(c.records, 2u);
  }
  // Created but without a whole header: nothing had started.
  const std::vector<uint8_t> header = journal(0, {});
  c = read(std::vector<uint8_t>(header.begin(), header.begin() + 11));
  EXPECT_TRUE(c.trusted);
  EXPECT_EQ(c.records, 0u);
}

TEST_F(JournalFormatTest, DamageBeforeTheEndAndForeignContentsAreNotTrusted) {
  const auto r1 = record(1, 0xA1), r2 = record(2, 0xB2);
  std::vector<uint8_t> flipped = r1;
  flipped[60] ^= 1;
  const std::vector<uint8_t> cut_r2(r2.begin(), r2.begin() + 100);
  const std::vector<uint8_t> old_marker = {'c', 'h', 'a', 'n', 'g', 'e', 's', ' ', 'i', 'n', ' ', 'p',
                                           'r', 'o', 'g', 'r', 'e', 's', 's', ';', ' ', 't', 'h', 'e',
                                           ' ', 'k', 'e', 'y', ' ', 'f', 'i', 'l', 'e', 's', '\n'};
  std::vector<uint8_t> newer = journal(0, {});
  newer[8] = 2;  // version 2, its checksum made good
  const uint32_t crc = crc32c(newer.data(), 24);
  for (int i = 0; i < 4; ++i) newer[24 + i] = static_cast<uint8_t>(crc >> (8 * i));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"damaged first of two records", journal(0, {flipped, r2})},
      {"records out of sequence", journal(0, {r2, r1})},
      {"a record of this generation behind a torn one", journal(0, {r1, cut_r2, record(3, 0xC3)})},
      {"a record of a later generation behind the end", journal(0, {r1, record(2, 0xB2, 8)})},
      {"the bare marker of earlier versions", old_marker},
      {"a newer format", newer},
  };
  for (const auto& c : cases) EXPECT_FALSE(read(c.bytes).trusted) << c.name;
  EXPECT_EQ(read(journal(kJournalRekey, {r1})).header.flags, kJournalRekey);
}

// A journal cut off while it was created has no whole header: with no
// record in it, it is empty whatever its length; anything else without a
// whole header is not trusted.
TEST_F(JournalFormatTest, NoWholeHeaderAndNoRecordIsEmptyAtAnyLength) {
  const std::vector<uint8_t> header = journal(kJournalRekey, {});
  std::vector<uint8_t> torn(header.begin(), header.begin() + 12);
  torn.resize(4096, 0);
  for (const auto& bytes : {std::vector<uint8_t>(32, 0), std::vector<uint8_t>(5000, 0), torn}) {
    const JournalContents c = read(bytes);
    EXPECT_TRUE(c.trusted) << bytes.size();
    EXPECT_TRUE(c.blank) << bytes.size();
    EXPECT_EQ(c.records, 0u);
  }
  std::vector<uint8_t> zeros_then_record(32, 0);
  const auto r1 = record(1, 0xA1);
  zeros_then_record.insert(zeros_then_record.end(), r1.begin(), r1.end());
  EXPECT_FALSE(read(zeros_then_record).trusted);
  std::vector<uint8_t> text(40, 'x');
  EXPECT_FALSE(read(text).trusted);
}

// A file that tells how much is read at once, and can be far longer than
// the bytes behind it: reads beyond those give zeros, as a sparse file does.
class MeasuredFile : public platform::File {
 public:
  MeasuredFile(std::vector<uint8_t> bytes, uint64_t length) : bytes_(std::move(bytes)), length_(length) {}
  platform::IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    largest_read = std::max(largest_read, count);
    if (offset >= length_) return {0, 0};
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, length_ - offset));
    std::memset(buffer, 0, n);
    if (offset < bytes_.size())
      std::memcpy(buffer, bytes_.data() + offset, std::min<uint64_t>(n, bytes_.size() - offset));
    return {0, n};
  }
  platform::IoResult write_at(uint64_t, const void*, size_t) override { return {platform::kAccessDenied, 0}; }
  int flush() override { return 0; }
  uint64_t size(int& error) override {
    error = 0;
    return length_;
  }
  int truncate(uint64_t) override { return platform::kAccessDenied; }
  const std::string& path() const override { return path_; }
  size_t largest_read = 0;

 private:
  std::vector<uint8_t> bytes_;
  uint64_t length_;
  std::string path_ = "/mem/MEASURED";
};

// Checking and replaying read a piece at a time, whatever the journal's
// length or its records': a long sparse tail behind a valid header, and a
// record larger than a piece.
TEST_F(JournalFormatTest, ReadAndReplayedInBoundedPieces) {
  constexpr size_t kBound = size_t{1} << 20;
  MeasuredFile sparse(journal(0, {}), uint64_t{256} << 20);
  int error = 0;
  JournalContents c = read_journal(sparse, error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(c.trusted);
  EXPECT_EQ(c.records, 0u);
  EXPECT_LE(sparse.largest_read, kBound);

  RangeBytes large(3 * kBound + 100);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 13 + i / 1000);
  const std::vector<uint8_t> big = encode_journal_record(7, 1, {WriteRange{1, 512, large, {}, {}}});
  std::vector<uint8_t> bytes = journal(0, {big, record(2, 0xB2)});
  MeasuredFile file(bytes, bytes.size() + (uint64_t{64} << 20));
  c = read_journal(file, error);
  ASSERT_TRUE(c.trusted);
  EXPECT_EQ(c.records, 2u);
  std::vector<uint8_t> replayed_large;
  size_t largest_piece = 0;
  ASSERT_EQ(replay_journal(file, c,
                           [&](uint8_t f, uint64_t offset, const uint8_t* b, size_t n) {
                             largest_piece = std::max(largest_piece, n);
                             if (f == 1) {
                               EXPECT_EQ(offset, 512 + replayed_large.size());
                               replayed_large.insert(replayed_large.end(), b, b + n);
                             }
                             return 0;
                           }),
            0);
  EXPECT_TRUE(std::equal(large.begin(), large.end(), replayed_large.begin(), replayed_large.end()));
  EXPECT_LE(largest_piece, kBound);
  EXPECT_LE(file.largest_read, kBound);
}

// ---- crashes ----

void fill_product(long n, const std::string& category = "TOOLS") {
  Record& rec = buffer(INVENTRY);
  rec.clear();
  rec.set_decimal(INV_PRODUCT_NO, static_cast<double>(n));
  rec.set_string(INV_PROD_DESC1, "ITEM " + std::to_string(n * 7919 % 1000));
  rec.set_string(INV_CATEGORY, category);
  rec.set_string(INV_LOCATION, "SHELF " + std::to_string(n % 5));
}

void add(long n) {
  fill_product(n);
  ASSERT_EQ(ADD(INVENTRY), 0);
}
void put(long n) {
  fill_product(n);
  ASSERT_EQ(GET(INVENTRY, INV_PROD_NO), 0);
  buffer(INVENTRY).set_string(INV_PROD_DESC1, "CHANGED " + std::to_string(n));
  buffer(INVENTRY).set_string(INV_CATEGORY, "PARTS");
  ASSERT_EQ(PUT(INVENTRY), 0);
}
void remove(long n) {
  fill_product(n);
  ASSERT_EQ(GET(INVENTRY, INV_PROD_NO), 0);
  ASSERT_EQ(DELETE(INVENTRY), 0);
}

using Images = std::map<std::string, std::vector<uint8_t>>;

// The run: a file of `start` products, then `ops` changes (single ones,
// batches, checkpoints), with a journal limit small enough that commits
// checkpoint now and then.
class JournalCrashTest : public EngineWorld {
 protected:
  static int size() {
    const char* env = std::getenv("INV_CRASH_OPS");
    return env ? std::max(4, std::atoi(env)) : 10;
  }

  // Single changes, batches and checkpoints, over products that exist when
  // each operation runs.
  std::vector<std::function<void()>> operations() {
    std::vector<std::function<void()>> ops;
    std::vector<long> live;
    for (long n = 1; n <= 40; ++n) live.push_back(n);
    long next = 1000;
    auto oldest = [&] {
      const long n = live.front();
      live.erase(live.begin());
      return n;
    };
    for (int i = 0; static_cast<int>(ops.size()) < size(); ++i) {
      switch (i % 6) {
        case 0:
        case 5:
          ops.push_back([n = next] { add(n); });
          live.push_back(next++);
          break;
        case 1:
          ops.push_back([n = live[live.size() / 2]] { put(n); });
          break;
        case 2:
          ops.push_back([n = oldest()] { remove(n); });
          break;
        case 3: {
          const long gone = oldest();
          ops.push_back([n = next, gone] {
            begin_batch();
            add(n);
            add(n + 1);
            remove(n);
            put(n + 1);
            remove(gone);
            commit_batch();
          });
          live.push_back(next + 1);
          next += 2;
          break;
        }
        case 4:
          ops.push_back([] { checkpoint_all(); });
          break;
      }
    }
    return ops;
  }

  // A fresh disk with the starting file, closed.
  void start(platform::MemoryFiles& disk) {
    use_files(disk);
    reset_engine();
    ASSERT_EQ(CREATE(INVENTRY), 0);
    for (long n = 1; n <= 40; ++n) add(n);
    reset_engine();
    disk.crash();  // only what is on the disk counts from here
  }

  static std::vector<std::string> check_keys_on(platform::MemoryFiles& disk) {
    std::vector<std::string> problems;
    for (const KeyDef* key : INVENTRY.keys) {
      int error = 0;
      auto f =
          disk.open(path("INVENTRY.K0" + std::to_string(key->number)), platform::Access::kReadOnly, error);
      if (!f) {
        problems.push_back("no key file " + std::to_string(key->number));
        continue;
      }
      for (const std::string& p : check_key_file(*f, *key)) problems.push_back(p);
    }
    return problems;
  }

  static Images images(platform::MemoryFiles& disk) {
    Images out;
    for (const std::string& name : kStored) out[name] = disk.durable_bytes(path(name));
    return out;
  }

  // What the disk holds after the first k operations and a clean end.
  std::vector<Images> expected() {
    std::vector<Images> out;
    const auto ops = operations();
    for (size_t k = 0; k <= ops.size(); ++k) {
      platform::MemoryFiles disk;
      start(disk);
      EXPECT_EQ(OPEN(INVENTRY), 0);
      set_journal_limit(1500);
      for (size_t i = 0; i < k; ++i) ops[i]();
      reset_engine();
      out.push_back(images(disk));
    }
    use_files(files_);
    return out;
  }

  // The next start: OPEN needs no rebuild; the files then are one of the
  // allowed images, and the keys are sound.
  void expect_recovered(platform::MemoryFiles& disk, const std::vector<const Images*>& allowed,
                        const std::string& what) {
    use_files(disk);
    engine() = Engine{};  // the killed program closes nothing
    ASSERT_EQ(OPEN(INVENTRY), 0) << what;
    reset_engine();
    EXPECT_FALSE(disk.exists(kJournal)) << what;
    const Images now = images(disk);
    bool found = false;
    std::string differs;
    for (const Images* a : allowed) {
      found = found || now == *a;
      for (const auto& [name, bytes] : now)
        if (a->at(name) != bytes)
          differs += " " + name + "(" + std::to_string(bytes.size()) + " vs " +
                     std::to_string(a->at(name).size()) + ")";
    }
    EXPECT_TRUE(found) << what << ": differs in" << differs;
    for (const KeyDef* key : INVENTRY.keys) {
      int error = 0;
      auto f =
          disk.open(path("INVENTRY.K0" + std::to_string(key->number)), platform::Access::kReadOnly, error);
      ASSERT_TRUE(f) << what;
      EXPECT_EQ(check_key_file(*f, *key), std::vector<std::string>{}) << what << " " << key->name;
    }
  }

  // Runs the operations with a kill at the n-th disk operation; returns
  // false when the run ended before it. `done` is how many operations had
  // returned, `durable` whether the one in progress had its journal record
  // flushed.
  bool run_killed(platform::MemoryFiles& disk, int n, bool torn, size_t& done, bool& durable) {
    start(disk);
    KillingFiles killer(disk);
    use_files(killer);
    const auto ops = operations();
    done = 0;
    durable = false;
    try {
      EXPECT_EQ(OPEN(INVENTRY), 0);
      set_journal_limit(1500);
      killer.arm(n, torn);
      for (; done < ops.size(); ++done) {
        killer.journal_flushed = false;
        ops[done]();
      }
      killer.arm(0, false);
      reset_engine();
      return false;
    } catch (const Killed&) {
      durable = killer.journal_flushed;
      engine() = Engine{};
      return true;
    }
  }
};

TEST_F(JournalCrashTest, KillAtEveryStepLeavesTheLastReturnedChanges) {
  const std::vector<Images> want = expected();
  ASSERT_EQ(want.size(), operations().size() + 1);
  int runs = 0;
  for (int n = 1;; ++n) {
    bool ended = true;
    for (int variant = 0; variant < 3; ++variant) {
      // 0: the process dies; 1: the same with a torn journal write;
      // 2: the machine loses power (nothing unflushed survives).
      platform::MemoryFiles disk;
      size_t done = 0;
      bool durable = false;
      if (!run_killed(disk, n, variant == 1, done, durable)) continue;
      ended = false;
      ++runs;
      if (variant == 2) disk.crash();
      const std::string what = "kill at disk operation " + std::to_string(n) + " variant " +
                               std::to_string(variant) + " after " + std::to_string(done) + " operations";
      // Once its journal record was flushed the change in progress is
      // there; before that, a power loss loses it, while a process that
      // dies after writing its record (unflushed, still in the system's
      // cache) may leave it whole.
      std::vector<const Images*> allowed;
      if (durable || variant < 2) allowed.push_back(&want[done + 1]);
      if (!durable) allowed.push_back(&want[done]);
      ASSERT_NO_FATAL_FAILURE(expect_recovered(disk, allowed, what));
    }
    if (ended) break;
  }
  EXPECT_GT(runs, 20);
}

TEST_F(JournalCrashTest, KillDuringRecoveryRecoversAgain) {
  const std::vector<Images> want = expected();
  // A power loss after the whole run, before any checkpoint flushed the
  // last changes: the journal holds records to replay.
  platform::MemoryFiles disk;
  start(disk);
  {
    use_files(disk);
    ASSERT_EQ(OPEN(INVENTRY), 0);
    set_journal_limit(1 << 30);
    for (auto& op : operations()) op();
    engine() = Engine{};
  }
  disk.crash();
  ASSERT_TRUE(disk.exists(kJournal));
  const std::map<std::string, std::vector<uint8_t>> before_recovery = [&] {
    std::map<std::string, std::vector<uint8_t>> all;
    for (const std::string& name : kStored) all[name] = disk.durable_bytes(path(name));
    all["DIRTY"] = disk.durable_bytes(kJournal);
    return all;
  }();
  for (int m = 1;; ++m) {
    platform::MemoryFiles again;
    for (const auto& [name, bytes] : before_recovery) {  // on the disk
      int error = 0;
      auto f = again.open(name == "DIRTY" ? kJournal : path(name), platform::Access::kCreate, error);
      f->write_at(0, bytes.data(), bytes.size());
      f->flush();
    }
    KillingFiles killer(again);
    use_files(killer);
    engine() = Engine{};
    killer.arm(m, false);
    bool killed = false;
    try {
      OPEN(INVENTRY);
      reset_engine();
    } catch (const Killed&) {
      killed = true;
      engine() = Engine{};
    }
    if (!killed) break;
    again.crash();
    ASSERT_NO_FATAL_FAILURE(
        expect_recovered(again, {&want.back()}, "kill at recovery step " + std::to_string(m)));
  }
}

// A batch reaches the disk whole at its commit, or not at all.
TEST_F(JournalCrashTest, BatchIsAllOrNothing) {
  platform::MemoryFiles disk;
  start(disk);
  use_files(disk);
  const Images before = images(disk);
  ASSERT_EQ(OPEN(INVENTRY), 0);
  begin_batch();
  EXPECT_TRUE(in_batch());
  for (long n = 500; n < 530; ++n) add(n);
  remove(3);
  fill_product(510);
  EXPECT_EQ(GET(INVENTRY, INV_PROD_NO), 0);  // the batch reads its own changes
  EXPECT_EQ(RECORDS(INV_PROD_NO), 69u);
  // Nothing reached the files or the journal's records yet.
  EXPECT_EQ(disk.bytes(path("INVENTRY.DAT")), before.at("INVENTRY.DAT"));
  EXPECT_EQ(disk.bytes(kJournal).size(), kJournalHeaderLength);
  // The power fails before the commit: none of it.
  engine() = Engine{};
  disk.crash();
  ASSERT_EQ(OPEN(INVENTRY), 0);
  EXPECT_EQ(RECORDS(INV_PROD_NO), 40u);
  reset_engine();
  EXPECT_EQ(images(disk), before);

  // Committed, then the power fails: all of it, from one journal record.
  ASSERT_EQ(OPEN(INVENTRY), 0);
  begin_batch();
  for (long n = 500; n < 530; ++n) add(n);
  remove(3);
  commit_batch();
  EXPECT_FALSE(in_batch());
  int error = 0;
  auto j = disk.open(kJournal, platform::Access::kReadOnly, error);
  EXPECT_EQ(read_journal(*j, error).records, 1u);
  j.reset();
  engine() = Engine{};
  disk.crash();
  ASSERT_EQ(OPEN(INVENTRY), 0);
  EXPECT_EQ(RECORDS(INV_PROD_NO), 69u);
  fill_product(3);
  EXPECT_EQ(GET(INVENTRY, INV_PROD_NO), 35);
}

// A checkpoint keeps the journal's length: the records after it overwrite
// those before from the start, so that a record's flush commits no change of
// the file's size, and only the new generation's records are replayed.
TEST_F(JournalCrashTest, AfterACheckpointRecordsOverwriteTheJournalInPlace) {
  platform::MemoryFiles disk;
  start(disk);
  use_files(disk);
  ASSERT_EQ(OPEN(INVENTRY), 0);
  for (long n = 500; n < 510; ++n) add(n);
  const size_t length = disk.bytes(kJournal).size();
  EXPECT_EQ(length % kJournalGrowth, 0u);
  checkpoint_all();
  add(600);
  EXPECT_EQ(disk.bytes(kJournal).size(), length);
  int error = 0;
  auto j = disk.open(kJournal, platform::Access::kReadOnly, error);
  JournalContents c = read_journal(*j, error);
  EXPECT_TRUE(c.trusted);
  EXPECT_EQ(c.records, 1u);
  j.reset();
  engine() = Engine{};
  disk.crash();

  platform::MemoryFiles clean;  // the same changes, ended cleanly
  start(clean);
  ASSERT_EQ(OPEN(INVENTRY), 0);
  for (long n : {500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 600}) add(n);
  reset_engine();
  const Images want = images(clean);
  ASSERT_NO_FATAL_FAILURE(expect_recovered(disk, {&want}, "power lost after the checkpoint"));
}

// A journal whose checksums hold but whose ranges this program could not
// have written (hand-made, or damage that kept the checksums) is never
// replayed: OPEN reports 46, and BUILD repairs and re-keys from the data
// file, which the journal left untouched.
TEST_F(JournalCrashTest, RangesOutOfBoundsMakeTheJournalUntrusted) {
  platform::MemoryFiles disk;
  start(disk);
  use_files(disk);
  const Images before = images(disk);
  const std::vector<uint8_t>& data = before.at("INVENTRY.DAT");
  DataHeader too_many = decode_data_header(data.data());
  too_many.slot_count += 1000;
  const std::vector<uint8_t> too_many_bytes = encode_data_header(too_many);
  const std::vector<uint8_t>& k2 = before.at("INVENTRY.K02");
  KeyHeader far_pages = decode_key_header(k2.data());
  far_pages.highest_page = 0x00FFFFFF;
  uint8_t far_pages_bytes[kKeyHeaderSize];
  encode_key_header(far_pages, far_pages_bytes);
  auto bytes = [](const uint8_t* p, size_t n) { return RangeBytes(p, p + n); };
  const struct {
    const char* name;
    WriteRange range;
  } cases[] = {
      {"a key page far past the key file's end", {1, uint64_t{64} << 20, RangeBytes(512, 7), {}, {}}},
      {"a range near 2^63", {1, (uint64_t{1} << 63) - 512, RangeBytes(512, 7), {}, {}}},
      {"0xFF over the data file's header", {0, 0, RangeBytes(200, 0xFF), {}, {}}},
      {"a header counting slots the file does not hold",
       {0, 0, bytes(too_many_bytes.data(), too_many_bytes.size()), {}, {}}},
      {"a key header naming pages the file does not hold",
       {2, 0, bytes(far_pages_bytes, kKeyHeaderSize), {}, {}}},
      {"a file the data file does not have", {9, 0, RangeBytes(10, 1), {}, {}}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> journal = encode_journal_header(JournalHeader{kJournalVersion, 0, 1});
    const std::vector<uint8_t> r = encode_journal_record(1, 1, {c.range});
    journal.insert(journal.end(), r.begin(), r.end());
    disk.bytes(kJournal) = journal;
    engine() = Engine{};
    const Images unreplayed = images(disk);
    EXPECT_EQ(OPEN(INVENTRY), 46) << c.name;
    EXPECT_TRUE(images(disk) == unreplayed) << c.name << ": written before the repair";
    BUILD(INVENTRY);
    EXPECT_EQ(ERROR_CODE(), 0) << c.name;
    EXPECT_EQ(RECORDS(INV_PROD_NO), 40u) << c.name;
    reset_engine();
    EXPECT_FALSE(disk.exists(kJournal)) << c.name;
    EXPECT_EQ(check_keys_on(disk), std::vector<std::string>{}) << c.name;
    EXPECT_LT(disk.bytes(path("INVENTRY.K01")).size(), size_t{1} << 20) << c.name;
  }

  // Within bounds, a record replays as before: a slot's record rewritten.
  const uint64_t slot1 = data_offset(INVENTRY) + kSlotPrefixLength;
  std::vector<uint8_t> journal = encode_journal_header(JournalHeader{kJournalVersion, 0, 1});
  const std::vector<uint8_t> r =
      encode_journal_record(1, 1, {WriteRange{0, slot1 + 40, RangeBytes(4, 'Z'), {}, {}}});
  journal.insert(journal.end(), r.begin(), r.end());
  disk.bytes(kJournal) = journal;
  engine() = Engine{};
  EXPECT_EQ(OPEN(INVENTRY), 0);
  reset_engine();
  EXPECT_EQ(disk.bytes(path("INVENTRY.DAT"))[slot1 + 41], 'Z');
}

// A journal of 32 zero bytes (its header never reached the disk) asks for
// nothing: OPEN removes it and needs no rebuild.
TEST_F(JournalCrashTest, ZeroBytesForAHeaderAskForNothing) {
  platform::MemoryFiles disk;
  start(disk);
  use_files(disk);
  disk.bytes(kJournal).assign(32, 0);
  EXPECT_EQ(OPEN(INVENTRY), 0);
  EXPECT_FALSE(disk.exists(kJournal));
}

// A batch whose journal record would pass the longest length the record can
// state is refused at its commit, before anything of it is written; its
// files are closed, so that nothing of it stays in memory either.
TEST_F(JournalCrashTest, BatchPastTheRecordLimitIsRefusedWhole) {
  platform::MemoryFiles disk;
  start(disk);
  use_files(disk);
  const Images before = images(disk);
  ASSERT_EQ(OPEN(INVENTRY), 0);
  set_journal_record_limit(64 << 10);
  begin_batch();
  for (long n = 500; n < 900; ++n) add(n);
  EXPECT_FALSE(commit_batch());
  EXPECT_FALSE(in_batch());
  EXPECT_TRUE(images(disk) == before);
  EXPECT_FALSE(disk.exists(kJournal));   // closed cleanly, with nothing to keep
  EXPECT_EQ(RECORDS(INV_PROD_NO), 40u);  // opened again, as on the disk
  fill_product(500);
  EXPECT_EQ(GET(INVENTRY, INV_PROD_NO), 35);
  // Within the limit the same batch commits.
  set_journal_record_limit(UINT64_MAX);
  begin_batch();
  for (long n = 500; n < 900; ++n) add(n);
  EXPECT_TRUE(commit_batch());
  EXPECT_EQ(RECORDS(INV_PROD_NO), 440u);
  close_all();  // while the disk this test made still exists
}

// Files written before the journal existed: a bare marker left by a crash
// still makes OPEN report 46, and BUILD repairs and re-keys as before.
TEST_F(JournalCrashTest, BareMarkerOfEarlierVersionsStillRebuilds) {
  platform::MemoryFiles disk;
  start(disk);
  use_files(disk);
  const std::string text = "changes in progress; the key files are rebuilt at the next start\n";
  disk.bytes(kJournal).assign(text.begin(), text.end());
  ASSERT_EQ(OPEN(INVENTRY), 46);
  BUILD(INVENTRY);
  EXPECT_EQ(ERROR_CODE(), 0);
  EXPECT_FALSE(disk.exists(kJournal));
  EXPECT_EQ(RECORDS(INV_PROD_NO), 40u);
}

}  // namespace
}  // namespace storage::engine_test
