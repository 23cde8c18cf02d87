#include "storage/crc32c.h"

#include <array>
#include <cstring>

namespace storage {
namespace {

// Eight tables, so that the loop takes eight bytes a step.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables make_tables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? 0x82F63B78u : 0);
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}

constexpr Tables kTables = make_tables();

// Slicing by eight: eight table lookups a step.
uint32_t crc32c_tables(const uint8_t* p, size_t count, uint32_t crc) {
  for (; count >= 8; count -= 8, p += 8) {
    const uint32_t lo =
        crc ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    crc = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
          kTables[4][lo >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
  }
  for (; count > 0; --count, ++p) crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
  return crc;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The processor's own CRC-32C instruction (SSE 4.2), eight bytes a step:
// several times faster than the tables over a journal record's kilobytes.
__attribute__((target("sse4.2"))) uint32_t crc32c_instruction(const uint8_t* p, size_t count, uint32_t crc) {
  uint64_t c = crc;
  for (; count >= 8; count -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    c = __builtin_ia32_crc32di(c, word);
  }
  crc = static_cast<uint32_t>(c);
  for (; count > 0; --count, ++p) crc = __builtin_ia32_crc32qi(crc, *p);
  return crc;
}

// Asked once, as the program starts; a checksum taken before that (from
// another file's start-up code) uses the tables, to the same result.
const bool kHasInstruction = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.2") != 0;
}();
#endif

}  // namespace

uint32_t crc32c(const void* bytes, size_t count, uint32_t crc) {
  const auto* p = static_cast<const uint8_t*>(bytes);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (kHasInstruction) return ~crc32c_instruction(p, count, ~crc);
#endif
  return ~crc32c_tables(p, count, ~crc);
}

}  // namespace storage
