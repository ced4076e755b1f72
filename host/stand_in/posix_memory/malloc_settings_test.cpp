#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <vector>

#include "host/core/memory/memory_platform.h"

namespace {

// A sanitizer's allocator stands in for glibc's and has no such settings.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif

// Whether glibc gave a block of `size` bytes a mapping of its own, with no
// spare room at the heap's top to take it from (glibc makes any block from
// free room it already has; the threshold decides only what the heap grows
// for).
bool placedInOwnMapping(size_t size) {
  malloc_trim(0);
  const size_t before = mallinfo2().hblks;
  void* block = std::malloc(size);
  const bool mapped = mallinfo2().hblks > before;
  std::free(block);
  return mapped;
}

// A large mapped block freed raises glibc's own threshold to its size; the
// host's settings keep the threshold where they put it, so pictures made
// after a bigger one was freed still get mappings that go back whole.
TEST(MallocSettings, LargeBlocksKeepTheirOwnMappingAfterABiggerOneIsFreed) {
  if (!kGlibcAllocator) GTEST_SKIP() << "glibc's allocator is not the one in use";
  qvoMallocSettingsApply_platform();
  std::free(std::malloc(12 << 20));
  struct Case {
    size_t size;
    bool mapped;
  };
  const Case cases[] = {
      {64 * 1024 + 16, false},  // the rasteriser's bins, made every frame
      {146 * 1024, false},      // the shader compiler's blocks at start
      {256 * 1024, true},
      {1 << 20, true},
      {7 << 20, true},  // a full-screen picture
  };
  for (const Case& c : cases) EXPECT_EQ(placedInOwnMapping(c.size), c.mapped) << c.size << " bytes";
}

// A frame's worth of small blocks freed at the heap's top stays in the heap
// for the next frame instead of going back to the system and faulting in
// again.
TEST(MallocSettings, AFramesBinsFreedAtTheTopStayInTheHeap) {
  if (!kGlibcAllocator) GTEST_SKIP() << "glibc's allocator is not the one in use";
  qvoMallocSettingsApply_platform();
  malloc_trim(0);
  std::vector<void*> bins(32);
  for (void*& bin : bins) bin = std::malloc(64 * 1024 + 16);
  const size_t heapBefore = mallinfo2().arena;
  for (void* bin : bins) std::free(bin);
  EXPECT_EQ(mallinfo2().arena, heapBefore);
}

}  // namespace
