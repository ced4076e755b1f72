#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/core/memory/memory.h"
#include "host/core/memory/memory_platform.h"

namespace {

// A sanitizer's allocator keeps its own pages: what is resident there says
// nothing about the host's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif

const size_t kPage = qvoPageSize_platform();

// The whole pages inside [start, start + size) that are resident. Read
// before the bytes are: a read maps a zero page, which counts as resident.
size_t residentWholePages(const void* start, size_t size) {
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) & ~(kPage - 1);
  if (end <= begin) return 0;
  std::vector<unsigned char> pages((end - begin) / kPage);
  if (mincore(reinterpret_cast<void*>(begin), end - begin, pages.data()) != 0) return SIZE_MAX;
  size_t resident = 0;
  for (unsigned char page : pages) resident += page & 1;
  return resident;
}

bool allBytes(const char* start, size_t size, char value) {
  for (size_t i = 0; i < size; ++i)
    if (start[i] != value) return false;
  return true;
}

// Ranges of every shape inside pages written full: the range reads zero,
// the bytes around it keep theirs, and a range of the discard size or more
// keeps none of its whole pages resident.
TEST(MemoryZero, ClearsExactlyTheRangeAndHandsLargeRangesPagesBack) {
  struct Case {
    size_t offset, size;
    bool pagesHandedBack;
  };
  const Case cases[] = {
      {0, 0, false},
      {17, 100, false},
      {0, 3 * 4096, false},                         // whole pages, but small
      {0, kZeroByDiscardMinimum - 1, false},
      {0, kZeroByDiscardMinimum, true},             // page-aligned at both ends
      {4095, kZeroByDiscardMinimum + 7, true},      // a byte before a page, a few after one
      {100, 1024 * 768 * 2, true},                  // a 1024 x 768 surface of 16-bit pixels
  };
  for (const Case& c : cases) {
    const size_t length = (c.offset + c.size + 2 * kPage + kPage - 1) / kPage * kPage;
    auto* region = static_cast<char*>(qvoPagesMap_platform(length));
    ASSERT_NE(region, nullptr);
    std::memset(region, 'x', length);
    char* start = region + kPage + c.offset;  // a page of written bytes on each side

    qvoMemoryZero(start, c.size);

    if (c.pagesHandedBack) {
      EXPECT_EQ(residentWholePages(start, c.size), 0u) << c.offset << " + " << c.size;
    }
    EXPECT_TRUE(allBytes(start, c.size, 0)) << c.offset << " + " << c.size;
    EXPECT_TRUE(allBytes(region, size_t(start - region), 'x')) << c.offset << " + " << c.size;
    EXPECT_TRUE(allBytes(start + c.size, length - size_t(start - region) - c.size, 'x')) << c.offset << " + " << c.size;
    qvoPagesUnmap_platform(region, length);
  }
}

class LoaderHeapZeroTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qvoLoaderHeapInit(), 0); }
  void TearDown() override { qvoLoaderHeapTerminate(); }
};

// The drawing surface's buffer (1024 x 768 at 16 bits) comes from the
// loader heap zeroed: fresh, it holds no pages until drawn into; taken
// again after a buffer drawn full was freed, it reads zero all the same.
TEST_F(LoaderHeapZeroTest, ALargeBlockComesBackZeroedWithoutHoldingPages) {
  const size_t bytes = 1024 * 768 * 2;
  auto* fresh = static_cast<char*>(qvoLoaderAlloc(bytes));
  ASSERT_NE(fresh, nullptr);
  if (kPlainAllocator) {
    EXPECT_EQ(residentWholePages(fresh, bytes), 0u);
  }
  EXPECT_TRUE(allBytes(fresh, bytes, 0));

  std::memset(fresh, 0x5a, bytes);
  qvoLoaderFree(fresh);
  auto* again = static_cast<char*>(qvoLoaderAlloc(bytes));
  ASSERT_NE(again, nullptr);
  if (kPlainAllocator) {
    EXPECT_EQ(residentWholePages(again, bytes), 0u);
  }
  EXPECT_TRUE(allBytes(again, bytes, 0));
  qvoLoaderFree(again);
}

// A block grown past the discard size reads zero in the part it gained and
// keeps what it held.
TEST_F(LoaderHeapZeroTest, AGrowingBlockKeepsItsBytesAndGainsZeroes) {
  auto* block = static_cast<char*>(qvoLoaderAlloc(1000));
  ASSERT_NE(block, nullptr);
  std::memset(block, 'k', 1000);
  const size_t bytes = 2 * kZeroByDiscardMinimum;
  block = static_cast<char*>(qvoLoaderRealloc(block, bytes));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(allBytes(block, 1000, 'k'));
  EXPECT_TRUE(allBytes(block + 1000, bytes - 1000, 0));
  qvoLoaderFree(block);
}

}  // namespace
