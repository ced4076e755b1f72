/*
 * Tests the application heaps as the Memory subsystem makes them from settings, and the allocation
 * calls on top of them. MemoryTest starts the loader heap and Config only, so each test writes its
 * settings and then starts Memory through start(), which captures stderr into reports_; error()
 * takes the last MEMORY error with its text. Table tests call TearDown and SetUp between cases.
 * The groups cover sizes and flags from settings, the stack allocator, out-of-memory texts, which
 * heap owns a pointer, OS_DIRECT heaps, properties, creating and destroying, and the per-thread
 * user memory manager.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/api/memory/memory_api.h"
#include "host/core/config/config.h"
#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/memory/test/memory_access.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/util/qvo_string.h"

namespace {

// Formats with qvoStrFormat rather than the C library, so expected texts use that function's form
// of %p.
std::string format(const char* pattern, const void* pointer) {
  char text[128];
  qvoStrFormat(text, sizeof text, pattern, pointer);
  return text;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The Memory subsystem started from settings, on a thread that records
// errors as an application thread does.
class MemoryTest : public DeviceStateTest {
 protected:
  // Memory is not started here, so a test can write settings before start() reads them; the loader
  // heap comes first because Config's store lives in it. The out-of-memory flag is process-wide,
  // so it is cleared in case an earlier test left it raised.
  void SetUp() override {
    DeviceStateTest::SetUp();
    ASSERT_EQ(qvoLoaderHeapInit(), 0);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    qvoMemoryClearOutOfMemory();
  }
  // Every subsystem stops before the loader heap ends; table tests also call this mid-test to
  // reset between cases, and it runs once more at the end.
  void TearDown() override {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    DeviceStateTest::TearDown();
  }

  static void set(const char* name, const char* value, const char* section = "qvo") {
    ASSERT_EQ(qvoConfigSetString(section, name, value), 0);
  }
  // Starts the subsystem; what it reported is kept in reports_.
  int start() {
    // Stderr is captured around the start so that any report made while heaps are created lands in
    // reports_ instead of the test output.
    begin();
    const int result = qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY);
    end();
    return result;
  }
  void begin() { testing::internal::CaptureStderr(); }
  const std::string& end() { return reports_ = testing::internal::GetCapturedStderr(); }
  // The last MEMORY error (taken) and its text.
  std::pair<int32_t, std::string> error() {
    // The text is read before the code because taking the code clears the error; fetching the code
    // first inside the returned pair would wipe the text.
    std::string text = qvoMemoryGetErrorString();
    return {qvoMemoryGetError(), text};
  }
  // Selects this thread's current heap; qvoMallocBase and the size, free and flags properties then
  // refer to it.
  void useHeap(int id) { ASSERT_EQ(qvoMemorySetInt(QVO_MEMORY_PROP_HEAP_ID, id), 0); }
  bool inHeap(int id, const void* p) {
    auto* base = static_cast<const char*>(qvoMemoryHeapAddress(id));
    auto* a = static_cast<const char*>(p);
    // A fixed 4 MiB window from the heap's block start, larger than any heap these tests make,
    // counts a pointer inside it as held by that heap.
    return base && a >= base && a < base + 0x400000;
  }

  std::string reports_;
};

// ---- the heaps the settings make ------------------------------------------------------------

TEST_F(MemoryTest, WithoutSettingsHeapZeroAndSevenAreMade) {
  // With no settings, heap 0 is 3145728 bytes and heap 7 is 51200; heaps 1 to 6 have no block, so
  // asking their address records not-initialised.
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(reports_, "");
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_HEAP_ID), 0);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_SIZE), 3145728);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FREE), 3145728);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_USED), 0);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_LARGEST_FREE), 3145728 - 40);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FLAGS), 0);
  EXPECT_NE(qvoMemoryHeapAddress(0), nullptr);
  useHeap(7);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_SIZE), 51200);
  EXPECT_NE(qvoMemoryHeapAddress(7), nullptr);
  for (int id = 1; id <= 6; ++id) {
    EXPECT_EQ(qvoMemoryHeapAddress(id), nullptr);
    auto [code, text] = error();
    EXPECT_EQ(code, QVO_MEMORY_ERR_INVALID_STATE);
    EXPECT_TRUE(contains(text, "heap " + std::to_string(id) + " not initialised")) << text;
  }
  // The total adds the size of each heap made: 3145728 + 51200 = 3196928.
  EXPECT_EQ(qvoMemoryTestAccess::TotalHeapBytes(), 3145728 + 51200);
}

// The same text is both reported on stderr and recorded as the error's detail.
TEST_F(MemoryTest, MallocOnAHeapNotMadeFails) {
  ASSERT_EQ(start(), 0);
  useHeap(3);
  begin();
  EXPECT_EQ(qvoMallocBase(10), nullptr);
  end();
  const char* text = "qvoMallocBase [10 bytes] failed because heap 3 is not created";
  EXPECT_TRUE(contains(reports_, text)) << reports_;
  auto [code, detail] = error();
  EXPECT_EQ(code, QVO_MEMORY_ERR_INVALID_STATE);
  EXPECT_TRUE(contains(detail, text)) << detail;
}

struct SizeCase {
  std::vector<std::pair<const char*, const char*>> settings;  // "section/name" -> value
  int heap;
  int32_t size;  // 0: not made
};

// The table pins the size rules: a heap's own MemSizeN wins over MemSize, the qvo section over
// CORE, sizes round up to a multiple of 4 (4097 becomes 4100), a negative or zero size keeps the
// default, hex is read, and MemSize applies to heap 0 alone.
TEST_F(MemoryTest, HeapSizesFromSettings) {
  const SizeCase cases[] = {
      {{{"qvo/MemSize0", "1000"}}, 0, 1000},
      {{{"qvo/MemSize", "4097"}}, 0, 4100},  // rounded up to 4
      {{{"CORE/MemSize0", "2000"}}, 0, 2000},
      {{{"CORE/MemSize0", "2000"}, {"qvo/MemSize0", "3000"}}, 0, 3000},
      {{{"qvo/MemSize", "5000"}, {"qvo/MemSize0", "6000"}}, 0, 6000},
      {{{"qvo/MemSize0", "-5"}}, 0, 3145728},
      {{{"qvo/MemSize7", "0"}}, 7, 51200},
      {{{"qvo/MemSize3", "10001"}}, 3, 10004},
      {{{"CORE/MemSize6", "0x2000"}}, 6, 8192},
      {{{"qvo/MemSize", "9000"}}, 2, 0},  // MemSize is heap 0's alone
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.settings.front().first);
    // A fresh fixture per case, so settings from the previous case never reach this one's start.
    TearDown();
    SetUp();
    // Each key is split at '/' into section and name, so "CORE/MemSize6" sets MemSize6 in CORE.
    for (auto& [key, value] : c.settings) {
      const std::string k = key;
      const size_t slash = k.find('/');
      set(k.substr(slash + 1).c_str(), value, k.substr(0, slash).c_str());
    }
    ASSERT_EQ(start(), 0);
    useHeap(c.heap);
    EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_SIZE), c.size);
    // A block exists exactly when a nonzero size is expected; heap 2 in the last case has no size
    // and so no block.
    EXPECT_EQ(qvoMemoryHeapAddress(c.heap) != nullptr, c.size > 0);
  }
}

struct FlagCase {
  const char* text;
  uint32_t flags;
  const char* report;  // expected report, or "" for none
};

// Flag names match without regard to case, with spaces around them, between '|' or ','; a trailing
// separator is ignored, and an unknown name is reported and dropped while the known ones stay.
TEST_F(MemoryTest, FlagListsAreParsed) {
  const FlagCase cases[] = {
      {"OS_DIRECT", QVO_HEAP_OS_DIRECT, ""},
      {"os_Direct", QVO_HEAP_OS_DIRECT, ""},
      {" USE_STACK_ALLOCATOR | no_msg_on_fail ", QVO_HEAP_USE_STACK_ALLOCATOR | QVO_HEAP_NO_MSG_ON_FAIL, ""},
      {"INACTIVE,NO_MSG_ON_FAIL", QVO_HEAP_INACTIVE | QVO_HEAP_NO_MSG_ON_FAIL, ""},
      {"NO_MSG_ON_FAIL|", QVO_HEAP_NO_MSG_ON_FAIL, ""},
      {"BOGUS | USE_STACK_ALLOCATOR", QVO_HEAP_USE_STACK_ALLOCATOR, "Invalid flag BOGUS in MemFlags0 setting"},
      {"fast", 0, "Invalid flag fast in MemFlags0 setting"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.text);
    TearDown();
    SetUp();
    set("MemSize0", "65536");
    set("MemFlags0", c.text);
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(static_cast<uint32_t>(qvoMemoryGetInt(QVO_MEMORY_PROP_FLAGS)), c.flags);
    if (*c.report) {
      EXPECT_TRUE(contains(reports_, c.report)) << reports_;
    } else {
      EXPECT_EQ(reports_, "");
    }
    // Made unless INACTIVE or OS_DIRECT, whatever was reported.
    const bool made = !(c.flags & (QVO_HEAP_INACTIVE | QVO_HEAP_OS_DIRECT));
    begin();
    EXPECT_EQ(qvoMemoryHeapAddress(0) != nullptr, made);
    end();
  }
}

TEST_F(MemoryTest, FlagsFromTheCoreSectionAndTheNoMessageSetting) {
  set("MemFlags4", "USE_STACK_ALLOCATOR", "CORE");
  set("MemSize4", "4096");
  set("MemNoMsgOnFail", "1");
  ASSERT_EQ(start(), 0);
  useHeap(4);
  // The CORE section serves flags too, and MemNoMsgOnFail adds NO_MSG_ON_FAIL both to heap 4's own
  // flags and to heap 0, which set none.
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FLAGS), QVO_HEAP_USE_STACK_ALLOCATOR | QVO_HEAP_NO_MSG_ON_FAIL);
  useHeap(0);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FLAGS), QVO_HEAP_NO_MSG_ON_FAIL);
}

// ---- the stack allocator heap ------------------------------------------------------------------

TEST_F(MemoryTest, StackAllocatorHeapReclaimsLastInFirstOut) {
  set("MemSize1", "8192");
  set("MemFlags1", "USE_STACK_ALLOCATOR | no_msg_on_fail");
  ASSERT_EQ(start(), 0);
  useHeap(1);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FREE), 8192);
  void* a = qvoMallocBase(100);
  const int32_t afterA = qvoMemoryGetInt(QVO_MEMORY_PROP_FREE);
  void* b = qvoMallocBase(200);
  void* c = qvoMallocBase(300);
  ASSERT_TRUE(a && b && c);
  const int32_t afterC = qvoMemoryGetInt(QVO_MEMORY_PROP_FREE);
  // Freeing b, which is not on top, gives nothing back yet; freeing c then reclaims c and the
  // already freed b together, back to the free count after a.
  qvoFreeBase(b);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FREE), afterC);
  qvoFreeBase(c);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FREE), afterA);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_LARGEST_FREE), afterA - 16);
  // Exhausted quietly: recorded, not reported.
  begin();
  // 9000 bytes exceed the whole 8192-byte heap.
  EXPECT_EQ(qvoMallocBase(9000), nullptr);
  end();
  EXPECT_EQ(reports_, "");
  EXPECT_EQ(error().first, QVO_MEMORY_ERR_NO_MEM);
  begin();
  qvoFreeBase(b);  // freed before, reclaimed since
  end();
  // An invalid pointer is reported even on a heap with NO_MSG_ON_FAIL.
  EXPECT_TRUE(contains(reports_, format("Invalid pointer %p passed to qvoFreeBase", b))) << reports_;
  qvoFreeBase(a);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FREE), 8192);
  // With a gone, the stack's top is back at its base, which is what lets a refusing destroy go
  // ahead.
  EXPECT_EQ(qvoMemoryHeapDestroy(1, 1), 0);  // empty again
}

// ---- running out ---------------------------------------------------------------------------------

struct OutOfMemoryCase {
  int heap;
  const char* sizeSetting;  // null: the default size
  const char* sizeValue;
  size_t request;
  const char* recorded;
  const char* reported;
};

// The report names the setting to raise: heap 0 names MemSize, set or not, and other heaps their
// own MemSizeN; the default case shows 3145728 as the current value.
TEST_F(MemoryTest, ExhaustedHeapNamesTheSettingToRaise) {
  const OutOfMemoryCase cases[] = {
      {0, nullptr, nullptr, 4000000, "heap 0 failed to allocate 4000000 bytes (3145728 free, 3145688 LFB)",
       "Heap 0 out of memory. Allocating 4000000 bytes but only 3145728 available (3145688 LFB). \n"
       "Increase ycf setting [qvo] MemSize (current value is 3145728)."},
      {0, "MemSize", "65536", 100000, "heap 0 failed to allocate 100000 bytes (65536 free, 65496 LFB)",
       "Heap 0 out of memory. Allocating 100000 bytes but only 65536 available (65496 LFB). \n"
       "Increase ycf setting [qvo] MemSize (current value is 65536)."},
      {5, "MemSize5", "8192", 10000, "heap 5 failed to allocate 10000 bytes (8192 free, 8152 LFB)",
       "Heap 5 out of memory. Allocating 10000 bytes but only 8192 available (8152 LFB). \n"
       "Increase ycf setting [qvo] MemSize5 (current value is 8192)."},
  };
  for (const OutOfMemoryCase& c : cases) {
    SCOPED_TRACE(c.heap);
    TearDown();
    SetUp();
    if (c.sizeSetting) set(c.sizeSetting, c.sizeValue);
    ASSERT_EQ(start(), 0);
    useHeap(c.heap);
    begin();
    EXPECT_EQ(qvoMallocBase(c.request), nullptr);
    end();
    EXPECT_TRUE(contains(reports_, c.reported)) << reports_;
    auto [code, text] = error();
    EXPECT_EQ(code, QVO_MEMORY_ERR_NO_MEM);
    EXPECT_TRUE(contains(text, c.recorded)) << text;
    EXPECT_NE(qvoMallocBase(1000), nullptr);  // still usable for what fits
  }
}

TEST_F(MemoryTest, NoMessageFlagsKeepFailuresOutOfTheReport) {
  // Either flag silences a failed allocation, a failed reallocation and a refused destroy; the
  // destroy comes last, so INVALID_STATE is the error left recorded.
  for (const char* setting : {"MemFlags0", "MemNoMsgOnFail"}) {
    SCOPED_TRACE(setting);
    TearDown();
    SetUp();
    set("MemSize0", "65536");
    set(setting, std::string(setting) == "MemFlags0" ? "NO_MSG_ON_FAIL" : "1");
    ASSERT_EQ(start(), 0);
    char local = 0;
    begin();
    EXPECT_EQ(qvoMallocBase(100000), nullptr);
    // The 16-byte block fits; only growing it to 100000 bytes fails.
    EXPECT_EQ(qvoReallocBase(qvoMallocBase(16), 100000), nullptr);
    EXPECT_EQ(qvoMemoryHeapDestroy(0, 1), 1);
    end();
    EXPECT_EQ(reports_, "");
    EXPECT_EQ(error().first, QVO_MEMORY_ERR_INVALID_STATE);
    // An invalid pointer to realloc obeys only the setting.
    begin();
    EXPECT_EQ(qvoReallocBase(&local, 10), nullptr);
    end();
    EXPECT_EQ(contains(reports_, "passed to qvoReallocBase"), std::string(setting) == "MemFlags0");
  }
}

TEST_F(MemoryTest, ReallocFailureKeepsTheBlockAndNamesTheHeap) {
  set("MemSize2", "8192");
  ASSERT_EQ(start(), 0);
  useHeap(2);
  auto* p = static_cast<char*>(qvoMallocBase(100));
  std::memset(p, 9, 100);
  begin();
  EXPECT_EQ(qvoReallocBase(p, 20000), nullptr);
  end();
  // 8080 free is 8192 less the 112 bytes the 100-byte block takes, the same 112 the destroy test
  // reports as used.
  const char* text = "qvo qvoReallocBase failed on heap 2 allocating 20000 bytes (8080 free, 8040 LFB)";
  EXPECT_TRUE(contains(reports_, text)) << reports_;
  auto [code, detail] = error();
  EXPECT_EQ(code, QVO_MEMORY_ERR_NO_MEM);
  EXPECT_TRUE(contains(detail, text)) << detail;
  // The old block keeps its content after the failed reallocation.
  EXPECT_EQ(p[99], 9);
  qvoFreeBase(p);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FREE), 8192);
}

// ---- which heap holds a pointer ---------------------------------------------------------------------

TEST_F(MemoryTest, ReallocAndFreeFindTheHeapThatHoldsThePointer) {
  set("MemSize1", "65536");
  ASSERT_EQ(start(), 0);
  auto* p = static_cast<char*>(qvoMallocBase(100));
  ASSERT_TRUE(inHeap(0, p));
  std::memset(p, 3, 100);
  useHeap(1);
  const int32_t heap1Free = qvoMemoryGetInt(QVO_MEMORY_PROP_FREE);
  // Heap 1 is current, yet the grown block stays in heap 0 and heap 1's free count does not move,
  // so reallocation follows the heap that owns the pointer.
  auto* q = static_cast<char*>(qvoReallocBase(p, 5000));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(inHeap(0, q));
  EXPECT_EQ(q[99], 3);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FREE), heap1Free);
  qvoFreeBase(q);
  useHeap(0);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_USED), 0);
  EXPECT_TRUE(inHeap(0, qvoReallocBase(nullptr, 10)));  // null: the current heap
}

// A pointer no heap holds never reaches the C heap's free, OS_DIRECT heap
// or not; the test would abort inside glibc otherwise.
TEST_F(MemoryTest, ForeignAndFreedPointersAreReportedNotFreed) {
  for (bool osDirect : {false, true}) {
    SCOPED_TRACE(osDirect);
    TearDown();
    SetUp();
    if (osDirect) set("MemFlags2", "OS_DIRECT");
    ASSERT_EQ(start(), 0);
    char local[32] = {};
    void* cHeap = std::malloc(64);
    char* block = static_cast<char*>(qvoMallocBase(64));
    // A stack address, a C-heap block and a pointer inside a heap block: none starts a block that
    // any heap holds. With heap 2 OS_DIRECT, whose blocks come from the OS heap, the C-heap
    // pointer still must not be taken as one of them.
    const std::vector<void*> strays = {local, cHeap, block + 16};
    for (void* stray : strays) {
      begin();
      qvoFreeBase(stray);
      end();
      EXPECT_TRUE(contains(reports_, format("Invalid pointer %p passed to qvoFreeBase", stray))) << reports_;
      EXPECT_EQ(error().first, QVO_MEMORY_ERR_NONE);  // reported only
      begin();
      EXPECT_EQ(qvoReallocBase(stray, 10), nullptr);
      end();
      EXPECT_TRUE(contains(reports_, format("Invalid pointer %p passed to qvoReallocBase", stray))) << reports_;
      // Reallocation, unlike free, records INVALID_PTR as well as reporting.
      EXPECT_EQ(error().first, QVO_MEMORY_ERR_INVALID_PTR);
    }
    qvoFreeBase(block);
    begin();
    qvoFreeBase(block);  // twice
    EXPECT_EQ(qvoReallocBase(block, 10), nullptr);
    end();
    EXPECT_TRUE(contains(reports_, format("Invalid pointer %p passed to qvoFreeBase", block))) << reports_;
    // The free lists are intact: two blocks of that size are distinct.
    void* a = qvoMallocBase(64);
    void* b = qvoMallocBase(64);
    EXPECT_NE(a, b);
    std::free(cHeap);
  }
}

TEST_F(MemoryTest, OsDirectHeapPassesThroughToTheOsHeap) {
  set("MemFlags2", "OS_DIRECT");
  ASSERT_EQ(start(), 0);
  // An OS_DIRECT heap has no block of its own, so its address is null with a not-initialised
  // error, as for a heap never made.
  EXPECT_EQ(qvoMemoryHeapAddress(2), nullptr);
  auto [code, text] = error();
  EXPECT_EQ(code, QVO_MEMORY_ERR_INVALID_STATE);
  EXPECT_TRUE(contains(text, "heap 2 not initialised")) << text;

  useHeap(2);
  // The block comes from the OS heap, outside heap 0, and is kept in heap 2's set of blocks.
  auto* p = static_cast<char*>(qvoMallocBase(100));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(inHeap(0, p));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  std::memset(p, 4, 100);
  useHeap(0);  // reallocation and free find it whatever the current heap
  // Heap 0 is current, yet the set finds the block, and afterwards holds it under whatever address
  // the OS reallocation returns.
  p = static_cast<char*>(qvoReallocBase(p, 100000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[99], 4);
  begin();
  qvoFreeBase(p);
  end();
  EXPECT_EQ(reports_, "");
  begin();
  qvoFreeBase(p);  // its second free is not passed on
  end();
  EXPECT_TRUE(contains(reports_, format("Invalid pointer %p passed to qvoFreeBase", p))) << reports_;
  // Not destroyable: it has no block.
  EXPECT_EQ(qvoMemoryHeapDestroy(2, 0), 1);
  useHeap(2);
  EXPECT_NE(qvoMallocBase(10), nullptr);  // left to the stop to give back
}

TEST_F(MemoryTest, EveryHeapKindAlignsTo16) {
  set("MemFlags1", "USE_STACK_ALLOCATOR");
  set("MemSize1", "65536");
  set("MemFlags2", "OS_DIRECT");
  ASSERT_EQ(start(), 0);
  // Heaps 0 and 7 use the default allocator, 1 the stack allocator and 2 OS_DIRECT; the blocks are
  // never freed and go when the heaps are released at TearDown.
  for (int heap : {0, 1, 2, 7}) {
    useHeap(heap);
    for (size_t size : {0, 1, 3, 15, 17, 33, 100, 1000}) {
      void* p = qvoMallocBase(size);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << heap << " " << size;
      p = qvoReallocBase(p, size + 50);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << heap << " " << size;
    }
  }
}

TEST_F(MemoryTest, ZeroAndHugeRequests) {
  ASSERT_EQ(start(), 0);
  void* p = qvoMallocBase(0);
  ASSERT_NE(p, nullptr);
  // Sizes at the top of 32 and of 64 bits, where rounding up to a chunk would overflow; both are
  // expected to fail with NO_MEM.
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_USED), 32);  // the smallest chunk
  begin();
  EXPECT_EQ(qvoMallocBase(0xFFFFFFE0u), nullptr);
  EXPECT_EQ(qvoMallocBase(~size_t{0}), nullptr);
  end();
  EXPECT_EQ(error().first, QVO_MEMORY_ERR_NO_MEM);
}

// ---- properties -----------------------------------------------------------------------------------

TEST_F(MemoryTest, PropertyErrors) {
  ASSERT_EQ(start(), 0);
  // Rows run in order, each checked for its result and the error it leaves; the last selects heap
  // 5, which the check after the loop reads back.
  struct {
    int32_t property, value, result, code;
    const char* detail;
  } sets[] = {
      {QVO_MEMORY_PROP_HEAP_ID, 8, 1, QVO_MEMORY_ERR_PARAM, "Invalid heapID 8"},
      {QVO_MEMORY_PROP_HEAP_ID, -1, 1, QVO_MEMORY_ERR_PARAM, "Invalid heapID -1"},
      {QVO_MEMORY_PROP_SIZE, 0, 1, QVO_MEMORY_ERR_PARAM, ""},  // only the id can be set
      {QVO_MEMORY_PROP_HEAP_ID, 5, 0, QVO_MEMORY_ERR_NONE, ""},  // a heap that is not made is still selectable
  };
  for (const auto& s : sets) {
    EXPECT_EQ(qvoMemorySetInt(s.property, s.value), s.result);
    auto [code, text] = error();
    EXPECT_EQ(code, s.code) << s.property << " " << s.value;
    if (*s.detail) {
      EXPECT_TRUE(contains(text, s.detail)) << text;
    }
  }
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_HEAP_ID), 5);
  // One past the last property is unknown: -1 with a PARAM error.
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FLAGS + 1), -1);  // no such property
  EXPECT_EQ(error().first, QVO_MEMORY_ERR_PARAM);
  EXPECT_EQ(qvoMemoryHeapAddress(8), nullptr);
  EXPECT_TRUE(contains(error().second, "Invalid heapID 8"));
  EXPECT_EQ(qvoMemoryHeapCreate(-3), 1);
  EXPECT_TRUE(contains(error().second, "Invalid heapID -3"));
}

// ---- create and destroy --------------------------------------------------------------------------------

TEST_F(MemoryTest, DestroyRefusesANonEmptyHeapUnlessForced) {
  ASSERT_EQ(start(), 0);
  // Used is the heap size less its free bytes: 3145728 - (3145728 - 112) = 112 for this one
  // 100-byte block.
  void* p = qvoMallocBase(100);
  ASSERT_NE(p, nullptr);
  begin();
  EXPECT_EQ(qvoMemoryHeapDestroy(0, 1), 1);
  end();
  const char* text = "Attempt to destroy non-empty heap 0 (112 bytes used)";
  EXPECT_TRUE(contains(reports_, text)) << reports_;
  auto [code, detail] = error();
  EXPECT_EQ(code, QVO_MEMORY_ERR_INVALID_STATE);
  EXPECT_TRUE(contains(detail, text)) << detail;

  // Forced, the destroy releases the block with p still in it.
  EXPECT_EQ(qvoMemoryHeapDestroy(0, 0), 0);
  EXPECT_EQ(qvoMemoryHeapAddress(0), nullptr);  // its pages are gone
  begin();
  EXPECT_EQ(qvoMallocBase(10), nullptr);
  qvoFreeBase(p);  // the heap went with its blocks
  end();
  EXPECT_TRUE(contains(reports_, "qvoMallocBase [10 bytes] failed because heap 0 is not created")) << reports_;
  // Release marks the heap INACTIVE, which is all its flags now show.
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FLAGS), QVO_HEAP_INACTIVE);
  EXPECT_EQ(qvoMemoryHeapDestroy(0, 0), 1);
  EXPECT_TRUE(contains(error().second, "heap 0 not initialised"));

  EXPECT_EQ(qvoMemoryHeapCreate(0), 0);
  EXPECT_NE(qvoMemoryHeapAddress(0), nullptr);
  EXPECT_NE(qvoMallocBase(10), nullptr);
  EXPECT_EQ(qvoMemoryHeapCreate(0), 1);  // already made
  EXPECT_EQ(error().first, QVO_MEMORY_ERR_INVALID_STATE);
  EXPECT_EQ(qvoMemoryHeapCreate(3), 0);  // nothing to make
  EXPECT_EQ(qvoMemoryHeapAddress(3), nullptr);
}

TEST_F(MemoryTest, InactiveHeapIsMadeOnRequest) {
  set("MemSize3", "4096");
  set("MemFlags3", "INACTIVE");
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(qvoMemoryHeapAddress(3), nullptr);
  EXPECT_EQ(qvoMemoryHeapCreate(3), 0);
  useHeap(3);
  // Creating clears INACTIVE, so the flags read 0.
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_FLAGS), 0);
  void* p = qvoMallocBase(100);
  EXPECT_TRUE(inHeap(3, p));
  qvoFreeBase(p);
  EXPECT_EQ(qvoMemoryHeapDestroy(3, 1), 0);
}

TEST_F(MemoryTest, StopReleasesEveryHeapAndStartMakesThemAgain) {
  ASSERT_EQ(start(), 0);
  void* p = qvoMallocBase(1000);
  ASSERT_NE(p, nullptr);
  useHeap(7);
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_MEMORY);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_HEAP_ID), 0);  // the thread's state went with it
  begin();
  EXPECT_EQ(qvoMallocBase(10), nullptr);
  end();
  EXPECT_TRUE(contains(reports_, "failed because heap 0 is not created")) << reports_;
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_USED), 0);
  // The total is counted afresh after the stop, not added to what the first start counted.
  EXPECT_EQ(qvoMemoryTestAccess::TotalHeapBytes(), 3145728 + 51200);
}

// A heap the OS cannot give fails the start quietly, with the flag raised
// for the loader to tell the user; a heap made on request reports. The
// child's standard error must hold that one report and nothing before it.
class MemoryDeathTest : public MemoryTest {
 protected:
  // A 1 GiB address-space limit makes the 2147483632-byte mapping fail; it is set inside the death
  // test, so only the forked child runs under it.
  bool startWithoutAddressSpace() {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = size_t{1} << 30;
    setrlimit(RLIMIT_AS, &limit);
    // The start returns 1 and raises the flag without writing anything; the explicit create then
    // reports, since heap 0 has no NO_MSG flag, and writes the one line the pattern expects.
    if (qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY) != 1 || !qvoMemoryIsOutOfMemory()) return false;
    auto [code, detail] = error();
    if (code != QVO_MEMORY_ERR_NO_MEM || !contains(detail, kCreateText)) return false;
    return qvoMemoryHeapCreate(0) == 1;
  }
  static constexpr const char* kCreateText =
      "Out of system memory creating game heap 0 [2147483632 bytes] (-1 bytes free)";
};

TEST_F(MemoryDeathTest, HeapThatCannotBeMadeFailsTheStart) {
  set("MemSize0", "0x7FFFFFF0");
  // std::_Exit ends the child at once, so no teardown or exit handler adds output after the
  // report; the exit code tells whether every check in the child held.
  EXPECT_EXIT(std::_Exit(startWithoutAddressSpace() ? 0 : 1), ::testing::ExitedWithCode(0),
              "^Out of system memory creating game heap 0 \\[2147483632 bytes\\] \\(-1 bytes free\\)\n$");
}

// ---- the user memory manager -------------------------------------------------------------------------------

int g_calls[3];
// g_calls counts calls to allocate, resize and release, in that order; allocate always hands back
// g_arena.
char g_arena[256];
void* countingAllocate(size_t) {
  ++g_calls[0];
  return g_arena;
}
void* countingResize(void* p, size_t) {
  ++g_calls[1];
  return p;
}
void countingRelease(void*) { ++g_calls[2]; }

TEST_F(MemoryTest, FreshManagerIsTheBaseFunctions) {
  ASSERT_EQ(start(), 0);
  qvoUserMemMgr manager{};
  ASSERT_EQ(qvoMemoryGetUserMemMgr(&manager), 0);
  // As thunks: the same thunk whenever one is asked for the same function.
  EXPECT_EQ(reinterpret_cast<void*>(manager.allocate),
            qvoStackMakeThunk(reinterpret_cast<void*>(&qvoMallocBase), 8, 0, 0));
  EXPECT_EQ(reinterpret_cast<void*>(manager.resize),
            qvoStackMakeThunk(reinterpret_cast<void*>(&qvoReallocBase), 8, 0, 0));
  EXPECT_EQ(reinterpret_cast<void*>(manager.release),
            qvoStackMakeThunk(reinterpret_cast<void*>(&qvoFreeBase), 8, 0, 0));
  // qvoMalloc, qvoRealloc and qvoFree go through the manager, here the base functions working on
  // heap 0.
  auto* p = static_cast<char*>(qvoMalloc(100));
  EXPECT_TRUE(inHeap(0, p));
  p = static_cast<char*>(qvoRealloc(p, 200));
  EXPECT_TRUE(inHeap(0, p));
  qvoFree(p);
  EXPECT_EQ(qvoMemoryGetInt(QVO_MEMORY_PROP_USED), 0);
}

TEST_F(MemoryTest, ApplicationManagerIsCalledAndNullRestoresTheBase) {
  ASSERT_EQ(start(), 0);
  qvoUserMemMgr base{};
  qvoMemoryGetUserMemMgr(&base);
  std::memset(g_calls, 0, sizeof g_calls);
  const qvoUserMemMgr mine{countingAllocate, countingResize, countingRelease};
  ASSERT_EQ(qvoMemorySetUserMemMgr(&mine), 0);
  EXPECT_EQ(qvoMalloc(10), g_arena);
  EXPECT_EQ(qvoRealloc(g_arena, 20), g_arena);
  qvoFree(g_arena);
  qvoFree(nullptr);  // not passed on
  EXPECT_EQ(g_calls[0], 1);
  EXPECT_EQ(g_calls[1], 1);
  EXPECT_EQ(g_calls[2], 1);
  qvoUserMemMgr got{};
  ASSERT_EQ(qvoMemoryGetUserMemMgr(&got), 0);
  EXPECT_EQ(got.allocate, &countingAllocate);

  // Another thread keeps its own.
  qvoUserMemMgr other{};
  // The manager belongs to the thread that set it: a new thread still gets the base functions.
  std::thread([&] { qvoMemoryGetUserMemMgr(&other); }).join();
  EXPECT_EQ(other.allocate, base.allocate);

  // Setting null puts back the same three thunks the thread had before.
  ASSERT_EQ(qvoMemorySetUserMemMgr(nullptr), 0);
  ASSERT_EQ(qvoMemoryGetUserMemMgr(&got), 0);
  EXPECT_EQ(got.allocate, base.allocate);
  EXPECT_EQ(got.resize, base.resize);
  EXPECT_EQ(got.release, base.release);
  EXPECT_TRUE(inHeap(0, qvoMalloc(10)));
}

TEST_F(MemoryTest, NullArgumentsAreRefused) {
  ASSERT_EQ(start(), 0);
  const qvoUserMemMgr partial[] = {
      {nullptr, countingResize, countingRelease},
      {countingAllocate, nullptr, countingRelease},
      {countingAllocate, countingResize, nullptr},
  };
  for (const qvoUserMemMgr& manager : partial) {
    // A manager with any null function is refused, and the one in place stays.
    EXPECT_EQ(qvoMemorySetUserMemMgr(&manager), 1);
    auto [code, text] = error();
    EXPECT_EQ(code, QVO_MEMORY_ERR_PARAM);
    EXPECT_TRUE(contains(text, "NULL ptr argument")) << text;
  }
  qvoUserMemMgr got{};
  qvoMemoryGetUserMemMgr(&got);
  EXPECT_NE(got.allocate, &countingAllocate);  // unchanged
  EXPECT_EQ(qvoMemoryGetUserMemMgr(nullptr), 1);
  auto [code, text] = error();
  EXPECT_EQ(code, QVO_MEMORY_ERR_PARAM);
  EXPECT_TRUE(contains(text, "NULL ptr argument")) << text;
}

TEST_F(MemoryTest, ManagerFunctionsNeedTheMemorySubsystem) {
  char local = 0;
  // Before Memory starts, the manager calls record UNAVAIL and touch nothing.
  EXPECT_EQ(qvoMalloc(10), nullptr);
  EXPECT_EQ(error().first, QVO_MEMORY_ERR_UNAVAIL);
  EXPECT_EQ(qvoRealloc(&local, 10), nullptr);
  EXPECT_EQ(error().first, QVO_MEMORY_ERR_UNAVAIL);
  qvoFree(&local);  // nothing happens to it
  EXPECT_EQ(error().first, QVO_MEMORY_ERR_UNAVAIL);
}

TEST_F(MemoryTest, LoaderHeapEndReleasesHeapsStillMade) {
  ASSERT_EQ(start(), 0);
  void* base = qvoMemoryHeapAddress(0);
  ASSERT_NE(base, nullptr);
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);  // its store lives in the loader heap
  qvoLoaderHeapTerminate();                      // as a run that never stopped Memory
  // Ending the loader heap releases the heap table kept in it, heaps included, though Memory was
  // never stopped; the loader heap is started again so TearDown can end it once more.
  EXPECT_EQ(qvoMemoryHeapAddress(0), nullptr);
  ASSERT_EQ(qvoLoaderHeapInit(), 0);
}

}  // namespace
