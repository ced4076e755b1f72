/*
 * Checks guarded OS blocks and page protection against the OS's own view of memory: where a block
 * ends, which accesses fault, what rights the mapping carries, whether its pages are gone after
 * freeing, and how the named-region lookup answers. Faulting accesses run inside death tests, so
 * only the forked child dies and the parent can still free the block. The last tests cover the
 * failure paths of qvoMallocOS and qvoReallocOS, which raise the process-wide out-of-memory flag
 * that the checking tests clear first.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/core/memory/memory.h"

namespace {

// The expectations below assume the guarded allocator works in this same page size; every address
// sum in them is in units of it.
const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Whether the page holding `address` is mapped, asked without touching it.
bool pageMapped(const void* address) {
  // mincore fails with ENOMEM for a range that is not mapped, so success means the page is mapped;
  // the address is rounded down to its page first because mincore refuses an unaligned start.
  unsigned char vec = 0;
  auto* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~(kPage - 1));
  return mincore(page, kPage, &vec) == 0;
}

TEST(GuardedBlock, EndsAgainstItsGuardPage) {
  // Sizes below, at and above a page boundary. The block is placed so that its last byte touches
  // the trailing guard page: with a 4096-byte page, size kPage + 1 gets two usable pages and a
  // pointer 4097 bytes before their end, so the end is still page aligned.
  for (size_t size : {size_t{1}, size_t{100}, kPage, kPage + 1, 3 * kPage}) {
    auto* p = static_cast<unsigned char*>(qvoMallocOSGuarded(size, "probe", 1, 0));
    ASSERT_NE(p, nullptr) << size;
    const uintptr_t end = reinterpret_cast<uintptr_t>(p) + size;
    EXPECT_EQ(end % kPage, 0u) << size;
    std::memset(p, 0xCD, size);  // every usable byte is writable
    EXPECT_EQ(p[size - 1], 0xCD);
    qvoFreeOSGuarded(p);
  }
}

using GuardedBlockDeathTest = ::testing::Test;

// A one-byte block ends on a page boundary, so p[1] is the first byte of the inaccessible trailing
// guard; the write kills only the child that EXPECT_EXIT forks.
TEST_F(GuardedBlockDeathTest, WritingOneBytePastTheEndFaults) {
  auto* p = static_cast<volatile char*>(qvoMallocOSGuarded(1, "overrun", 1, 0));
  ASSERT_NE(p, nullptr);
  p[0] = 1;
  EXPECT_EXIT(p[1] = 1, ::testing::KilledBySignal(SIGSEGV), "");
  qvoFreeOSGuarded(const_cast<char*>(p));
}

TEST_F(GuardedBlockDeathTest, WritingBeforeTheUsablePagesFaults) {
  // The fourth argument asks for a readable guard, which the allocator ignores: with size kPage
  // the pointer is the first usable byte, so p[-1] lies in the leading guard page and still
  // faults.
  auto* p = static_cast<volatile char*>(qvoMallocOSGuarded(kPage, "underrun", 1, 1));
  ASSERT_NE(p, nullptr);
  EXPECT_EXIT(p[-1] = 1, ::testing::KilledBySignal(SIGSEGV), "");
  qvoFreeOSGuarded(const_cast<char*>(p));
}

TEST(GuardedBlock, BlocksAreNeverExecutable) {
  // The mapping list names the rights of every mapping; the usable page of
  // a guarded block must read "rw-p".
  char* p = static_cast<char*>(qvoMallocOSGuarded(64, "rights", 1, 0));
  ASSERT_NE(p, nullptr);
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  // Each line of /proc/self/maps gives a range and its rights; the guard pages carry no rights, so
  // the kernel lists them as separate ranges and the range holding the address shows the usable
  // page's rights alone.
  FILE* maps = std::fopen("/proc/self/maps", "r");
  ASSERT_NE(maps, nullptr);
  char line[512];
  std::string rights;
  while (std::fgets(line, sizeof line, maps)) {
    uintptr_t low = 0, high = 0;
    char perms[8] = "";
    if (std::sscanf(line, "%lx-%lx %7s", &low, &high, perms) == 3 && address >= low && address < high) rights = perms;
  }
  std::fclose(maps);
  EXPECT_EQ(rights, "rw-p");
  qvoFreeOSGuarded(p);
}

TEST(GuardedBlock, CrashReportFindsTheRegionByName) {
  char* p = static_cast<char*>(qvoMallocOSGuarded(1, "heap3", 1, 0));
  ASSERT_NE(p, nullptr);
  qvoGuardedRegionInfo info{};
  // A one-byte block maps three pages: guard, usable page, guard. p + 1 is the start of the
  // trailing guard, two pages past the mapping start, and that mapping start is what the lookup
  // reports.
  ASSERT_TRUE(qvoGuardedRegionFind(p + 1, &info));  // the faulting byte past the end
  EXPECT_STREQ(info.name, "heap3");
  EXPECT_EQ(info.length, 3 * kPage);
  EXPECT_EQ(static_cast<char*>(info.start), p + 1 - 2 * kPage);
  EXPECT_TRUE(qvoGuardedRegionFind(static_cast<char*>(info.start) - 1, &info));  // widened by a page
  qvoFreeOSGuarded(p);
  // Freeing removes the record, so the same address is no longer found.
  EXPECT_FALSE(qvoGuardedRegionFind(p, &info));
}

// An unnamed block is still recorded so that it can be unmapped, but the lookup skips records
// without a name.
TEST(GuardedBlock, UnnamedBlocksAreNotListed) {
  char* p = static_cast<char*>(qvoMallocOSGuarded(10, nullptr, 1, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(qvoGuardedRegionFind(p, nullptr));
  qvoFreeOSGuarded(p);
}

TEST(GuardedBlock, FreeingReleasesThePages) {
  char* p = static_cast<char*>(qvoMallocOSGuarded(2 * kPage, "released", 1, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(pageMapped(p));
  qvoFreeOSGuarded(p);
  // After unmapping, mincore reports the page as not mapped; the null free that follows returns
  // before any lookup.
  EXPECT_FALSE(pageMapped(p));
  qvoFreeOSGuarded(nullptr);
}

TEST(GuardedBlock, ForeignPointerIsLeftAlone) {
  char* p = static_cast<char*>(qvoMallocOSGuarded(kPage, "kept", 1, 0));
  ASSERT_NE(p, nullptr);
  char local = 0;
  // Freeing takes the pointer's page minus one page as a mapping start and unmaps only when a
  // record starts there; neither the stack address nor a pointer beyond the block's trailing guard
  // gives such a start, so the block stays writable.
  qvoFreeOSGuarded(&local);
  qvoFreeOSGuarded(p + kPage / 2 + 2 * kPage);  // a page that no block starts at
  p[0] = 1;                                     // still mapped
  qvoFreeOSGuarded(p);
}

// Size 0 is refused before any mapping, and 1 << 52 bytes is expected to fail to map. The report
// shows 2147483647, the largest int, for a size that does not fit in one; a report flag of 0 keeps
// stderr empty while the flag is still raised.
TEST(GuardedBlock, FailureRaisesTheFlagAndReportsWhenAsked) {
  const struct {
    size_t size;
    int report;
    const char* text;
  } cases[] = {
      {0, 1, "Out of memory in qvoMallocOSGuarded allocating 0 bytes"},
      {size_t{1} << 52, 1, "Out of memory in qvoMallocOSGuarded allocating 2147483647 bytes"},
      {size_t{1} << 52, 0, nullptr},
  };
  for (const auto& c : cases) {
    // The flag stays raised until cleared, so it is cleared for each case to prove that this
    // case's call raised it.
    qvoMemoryClearOutOfMemory();
    testing::internal::CaptureStderr();
    EXPECT_EQ(qvoMallocOSGuarded(c.size, "never", c.report, 0), nullptr);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(qvoMemoryIsOutOfMemory());
    if (c.text) {
      EXPECT_NE(output.find(c.text), std::string::npos) << output;
    } else {
      EXPECT_EQ(output, "");
    }
  }
  qvoMemoryClearOutOfMemory();
}

TEST(MemoryProtect, ModesMapToReadAndWriteRightsOnly) {
  char* p = static_cast<char*>(qvoMallocOSGuarded(kPage, "protect", 1, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qvoMemoryProtect(p, kPage, 1), 0);
  EXPECT_EXIT(p[0] = 1, ::testing::KilledBySignal(SIGSEGV), "");
  // The value is 0 because a fresh mapping is zeroed and the child's write never reached the
  // parent.
  EXPECT_EQ(p[0], 0);  // still readable
  // Protection works on whole pages: one byte at p + 10 makes its whole page read-write, so p[0]
  // becomes writable again.
  EXPECT_EQ(qvoMemoryProtect(p + 10, 1, 3), 0);  // widened to its page
  p[0] = 1;
  EXPECT_EQ(qvoMemoryProtect(p, kPage, 7), 0);  // asks for execute: read-write only
  p[1] = 1;
  EXPECT_EQ(qvoMemoryProtect(p, kPage, 0), 0);
  EXPECT_EXIT((void)*static_cast<volatile char*>(p), ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(qvoMemoryProtect(p, kPage, 3), 0);
  EXPECT_EQ(qvoMemoryProtect(nullptr, kPage, 3), 1);
  EXPECT_EQ(qvoMemoryProtect(p, 0, 3), 1);
  qvoFreeOSGuarded(p);
}

TEST(OsHeap, FailureReportsAndRaisesTheFlag) {
  qvoMemoryClearOutOfMemory();
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoMallocOS(size_t{1} << 62, 1), nullptr);
  void* kept = qvoMallocOS(16, 1);
  EXPECT_EQ(qvoReallocOS(kept, size_t{1} << 62, 1), nullptr);
  EXPECT_EQ(qvoMallocOS(size_t{1} << 62, 0), nullptr);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(qvoMemoryIsOutOfMemory());
  EXPECT_NE(output.find("Out of memory in qvoMallocOS allocating 2147483647 bytes"), std::string::npos) << output;
  EXPECT_NE(output.find("Out of memory in qvoReallocOS allocating 2147483647 bytes"), std::string::npos) << output;
  // The search starts after the reallocation message; any qvoMallocOS found past it could only
  // come from the third call, whose report flag is 0.
  EXPECT_EQ(output.find("qvoMallocOS", output.find("qvoReallocOS")), std::string::npos);  // the quiet one said nothing
  qvoFreeOS(kept);  // a failed reallocation leaves the block
  qvoMemoryClearOutOfMemory();
}

// A zero size is neither a failure nor a free: both calls give a block, and the out-of-memory flag
// stays down.
TEST(OsHeap, ZeroSizeReallocKeepsABlock) {
  qvoMemoryClearOutOfMemory();
  void* p = qvoMallocOS(0, 1);
  ASSERT_NE(p, nullptr);
  p = qvoReallocOS(p, 0, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(qvoMemoryIsOutOfMemory());
  qvoFreeOS(p);
}

}  // namespace
