/*
 * Tests that the key checker names each kind of damage: each case rebuilds a clean key file of 63
 * product records, confirms nothing is reported, overwrites a few bytes and expects a problem line
 * containing the case's text.
 */
#include "storage/key_check.h"

#include <gtest/gtest.h>

#include "storage/key_test_support.h"

namespace storage {
namespace {

using namespace key_test;

class KeyCheckTest : public KeyWorld {};

TEST_F(KeyCheckTest, ReportsEachBrokenInvariant) {
  const std::string path = "/mem/INVENTRY.K01";
  std::map<uint32_t, std::vector<uint8_t>> records;
  for (uint32_t n = 1; n <= 63; ++n) records[n] = product_record(n);
  // The expected texts describe a two-level tree with root page 1 and leaves 2 and 3. Each damage
  // writes at a header offset or at page number times 512 plus a node field offset.
  const struct {
    const char* expected;
    void (*damage)(uint8_t* file);
  } cases[] = {
      {"header: 64 entries, the leaves hold 63", [](uint8_t* f) { put_u32(f + 4, 64); }},
      {"header: first record 9, expected 1", [](uint8_t* f) { put_u32(f + 20, 9); }},
      {"header: last leaf 2, expected 3", [](uint8_t* f) { put_u32(f + 12, 2); }},
      {"page 3: parent 2, expected 1", [](uint8_t* f) { put_u32(f + 3 * 512 + kNodeParentAt, 2); }},
      {"page 2: next 0, expected 3", [](uint8_t* f) { put_u32(f + 2 * 512 + kNodeNextAt, 0); }},
      {"page 1: entry for page 2 does not hold its last image",
       [](uint8_t* f) { f[512 + kNodeEntriesAt + 7] ^= 1; }},
      {"page 2 entry 1: out of order",
       [](uint8_t* f) { put_u32(f + 2 * 512 + kNodeEntriesAt + 8 + 1, 0x80); }},
      {"page 2 entry 5: empty image stored",
       [](uint8_t* f) { put_u32(f + 2 * 512 + kNodeEntriesAt + 40 + 4, 0x80); }},
      {"page 3: reached twice", [](uint8_t* f) { put_u32(f + 512 + kNodeEntriesAt, 3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    MapSource source(records);
    rebuild_key(INV_PROD_NO, path, source);
    ASSERT_TRUE(check(path, INV_PROD_NO).empty());
    // The bytes are changed in the in-memory file directly, so the checker reads the damage
    // exactly as stored.
    c.damage(files_.bytes(path).data());
    std::vector<std::string> problems = check(path, INV_PROD_NO);
    bool found = false;
    // Matching a substring lets a case leave out trailing details such as the record numbers of an
    // out-of-order line.
    for (const std::string& p : problems) found |= p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << (problems.empty() ? "no problem reported" : problems.front());
  }
}

}  // namespace
}  // namespace storage
