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
//
// A buffer that may grow large (a batch's byte ranges) takes its memory
// through LargeAllocator: from the size of a large block on, a whole number
// of blocks, aligned and advised the same way; below it, ordinary memory.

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

// Memory for `bytes` bytes as described above, and its release.
void* allocate_large(size_t bytes);
void free_large(void* memory, size_t bytes);

template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(allocate_large(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { free_large(p, n * sizeof(T)); }
  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

}  // namespace platform
