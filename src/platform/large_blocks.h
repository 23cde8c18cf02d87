#pragma once
// Memory for large working sets that are read all over (the read cache, the
// key-page caches): blocks of kLargeBlockBytes, aligned to their size and
// backed by huge pages where the system gives them. A working set of a few
// hundred MB in ordinary pages misses the processor's address cache on
// nearly every random access; in huge pages it mostly does not. Where huge
// pages are not given, a block is ordinary memory.
//
//   platform::LargeBlock block;        // kLargeBlockBytes, uninitialised
//   uint8_t* bytes = block.get();
//
// Allocation failure throws std::bad_alloc, as new does.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

inline constexpr size_t kLargeBlockBytes = size_t{2} << 20;

struct LargeBlockFree {
  void operator()(uint8_t* block) const;
};

class LargeBlock {
 public:
  LargeBlock();
  uint8_t* get() const { return block_.get(); }

 private:
  std::unique_ptr<uint8_t, LargeBlockFree> block_;
};

}  // namespace platform
