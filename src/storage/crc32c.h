#pragma once
// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), the checksum of
// the journal's records. crc32c("123456789") == 0xE3069283.

#include <cstddef>
#include <cstdint>

namespace storage {

// Continues a checksum over more bytes: crc32c(b, n) == crc32c(b + k, n - k,
// crc32c(b, k)).
uint32_t crc32c(const void* bytes, size_t count, uint32_t crc = 0);

}  // namespace storage
