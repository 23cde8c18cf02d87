/*
 * Hands out memory aligned to kLargeBlockBytes with huge-page advice, or ordinary operator new
 * below that size. free_large must be given the byte count used to allocate, since that alone
 * picks std::free or operator delete.
 */
#include "platform/large_blocks.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace platform {

void LargeBlockFree::operator()(uint8_t* block) const { std::free(block); }

LargeBlock::LargeBlock() {
  void* block = std::aligned_alloc(kLargeBlockBytes, kLargeBlockBytes);
  if (!block) throw std::bad_alloc();
  // Only advice: refused or unsupported, the block is ordinary memory.
  madvise(block, kLargeBlockBytes, MADV_HUGEPAGE);
  block_.reset(static_cast<uint8_t*>(block));
}

void* allocate_large(size_t bytes) {
  if (bytes < kLargeBlockBytes) return ::operator new(bytes);
  // Rounds up to whole blocks: a request of 3 MiB becomes 4 MiB.
  const size_t whole = (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
  void* memory = std::aligned_alloc(kLargeBlockBytes, whole);
  if (!memory) throw std::bad_alloc();
  madvise(memory, whole, MADV_HUGEPAGE);
  return memory;
}

void free_large(void* memory, size_t bytes) {
  if (bytes < kLargeBlockBytes)
    ::operator delete(memory);
  else
    std::free(memory);
}

}  // namespace platform
