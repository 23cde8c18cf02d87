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

}  // namespace platform
