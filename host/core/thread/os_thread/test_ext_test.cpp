/*
 * Exercises the qvoTest extension through its registered record. Each test looks the record up by
 * the folded hash of the extension's name and calls table slots the way a thunk would. It then
 * checks the slot's return value, plus the side effects that the test's own functions leave in
 * file-level globals when the extension calls them. SetUp fails early if the record is missing, so
 * later slot calls may dereference it.
 */
#include "host/core/thread/os_thread/test_ext.h"

#include <gtest/gtest.h>

#include <atomic>

#include "abi/qvo_abi.h"
#include "host/core/device/device_core.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/thread/os_thread/test/os_thread_access.h"
#include "host/test_support/ext_slot_call.h"

namespace {

using namespace os_thread_test;

// The record is looked up again on every call; the result is null if the extension was never
// registered.
qvoExtRecord* testRecord() { return qvoExtFindRecord(qvoHashNameFolded(QVO_TEST_EXT_NAME)); }

class TestExtension : public OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    ASSERT_NE(testRecord(), nullptr);
  }

  // Calls a slot of the registered table as a thunk does.
  template <typename Result, typename... Args>
  Result call(int slot, Args... args) {
    return qvoTestCallExtSlot<Result, Args...>(testRecord(), slot, args...);
  }
};

TEST_F(TestExtension, HasThirtyTwoFunctionsAndOnlySlots18And25ComeInWithoutTheLock) {
  const qvoExtRecord* record = testRecord();
  // The table holds one pointer per function, so on a 64-bit build 32 functions take 256 bytes.
  ASSERT_EQ(record->tableSize, QVO_TEST_EXT_FUNCTION_COUNT * sizeof(void*));
  for (int slot = 0; slot < QVO_TEST_EXT_FUNCTION_COUNT; ++slot) {
    // Each other slot's flags word must be exactly zero, not merely lack the no-lock bit.
    const uint32_t expected = (slot == 18 || slot == 25) ? QVO_API_FLAG_NO_LOCK : 0;
    EXPECT_EQ(record->flags[slot], expected) << slot;
  }
}

TEST_F(TestExtension, FixedAnswers) {
  // Each entry is a slot called with no arguments and the constant it must return.
  const struct {
    int slot;
    int32_t answer;
  } cases[] = {{16, 0}, {17, 0}, {26, 0}, {27, 0}, {28, 1}, {29, 1}, {30, 1}, {31, 1}, {15, 1}, {22, 0}};
  for (const auto& c : cases) EXPECT_EQ(call<int32_t>(c.slot), c.answer) << c.slot;
  EXPECT_EQ((call<int32_t, uintptr_t>(23, 99)), 1);
  EXPECT_EQ((call<int32_t, uintptr_t, intptr_t>(19, 0, 0)), 1);
}

// ---- slot 13: the stack-switch test ---------------------------------------------------------------

struct Seen {
  uintptr_t words[5];
  int calls;
};
Seen g_seen;

// Returns a*1000+e, so one number shows both the first and the fifth word: with a=5 and e=0 it is
// 5000.
int32_t recordsFiveWords(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d, uintptr_t e) {
  g_seen = {{a, b, c, d, e}, g_seen.calls + 1};
  return int32_t(a * 1000 + e);
}

TEST_F(TestExtension, StackCallPassesTheFirstFourWordsAndAZero) {
  using Slot13 = int32_t (*)(const void*, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
  const void* f = reinterpret_cast<const void*>(recordsFiveWords);
  g_seen = {};
  // The first four words after the function reach it, and the fifth parameter arrives as zero;
  // 5000 confirms a=5 and e=0.
  EXPECT_EQ((call<int32_t, const void*, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t>(
                13, f, 5, 6, 7, 8, 9, 10, 11)),
            5000);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.words[0], 5u);
  EXPECT_EQ(g_seen.words[1], 6u);
  EXPECT_EQ(g_seen.words[2], 7u);
  EXPECT_EQ(g_seen.words[3], 8u);
  EXPECT_EQ(g_seen.words[4], 0u);

  const auto slot13 = reinterpret_cast<Slot13>(testRecord()->table[13]);
  // A null function is rejected with -2 before anything is called.
  EXPECT_EQ(slot13(nullptr, 5, 6, 7, 8, 9, 10, 11), -2);
  // Any of the last six words off by one.
  const intptr_t good[6] = {6, 7, 8, 9, 10, 11};
  for (int wrong = 0; wrong < 6; ++wrong) {
    intptr_t w[6];
    // Raises exactly one word by one per round: with wrong=2 the words are 6, 7, 9, 9, 10, 11.
    for (int i = 0; i < 6; ++i) w[i] = good[i] + (i == wrong ? 1 : 0);
    EXPECT_EQ(slot13(f, 5, w[0], w[1], w[2], w[3], w[4], w[5]), -3) << wrong;
  }
  // Still one call, so no rejected call reached recordsFiveWords.
  EXPECT_EQ(g_seen.calls, 1);
}

// ---- slot 18: posted calls of two words ---------------------------------------------------------------

std::atomic<uint32_t> g_postedOn{0};
std::atomic<int32_t> g_postedSum{0};

int32_t addsTwoWords(uintptr_t x, uintptr_t y, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                     uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  // Records the calling thread so the test can compare it with the OS thread's id.
  g_postedOn = uint32_t(gettid());
  g_postedSum = int32_t(x + y);
  return int32_t(x + y);
}

TEST_F(TestExtension, RunOnTheOSThreadSynchronouslyOrNot) {
  g_postedOn = 0;
  // With 0 the slot waits and returns 30+12=42, computed on the OS thread.
  EXPECT_EQ((call<int32_t, qvoOSThreadFunction, int32_t, uintptr_t, uintptr_t>(18, addsTwoWords, 0, 30, 12)), 42);
  EXPECT_EQ(g_postedOn.load(), qvoOSThreadTestAccess::Id());

  g_postedSum = 0;
  // With 1 the slot returns 0 at once; the sum 7 appears only after the OS thread runs the call,
  // hence the polling.
  EXPECT_EQ((call<int32_t, qvoOSThreadFunction, int32_t, uintptr_t, uintptr_t>(18, addsTwoWords, 1, 3, 4)), 0);
  EXPECT_TRUE(os_thread_test::eventually([] { return g_postedSum.load() == 7; }));
}

// ---- slots 0, 1, 9 and 14: the test device's callbacks ------------------------------------------

std::atomic<int> g_callbackRuns{0};

// Adds the user data, read as an integer, so a registration with 3 adds 3 per run.
int32_t countsRuns(void*, void* userData) {
  g_callbackRuns += int(reinterpret_cast<intptr_t>(userData));
  return 0;
}

TEST_F(TestExtension, ATestDeviceEventReachesItsCallbackInTheQueue) {
  qvoLoaderSetApplicationRunning(true);
  g_callbackRuns = 0;
  ASSERT_EQ((call<int32_t, int32_t, qvoCallback, void*>(0, 0, countsRuns, reinterpret_cast<void*>(intptr_t(3)))), 0);
  EXPECT_EQ(call<int32_t>(14), 0);
  call<void>(9);
  EXPECT_EQ(g_callbackRuns.load(), 3);

  // After slot 1 is called for the same event, raising and processing again leaves the count at 3.
  ASSERT_EQ((call<int32_t, int32_t, qvoCallback>(1, 0, countsRuns)), 0);
  call<int32_t>(14);
  call<void>(9);
  EXPECT_EQ(g_callbackRuns.load(), 3);
  qvoLoaderSetApplicationRunning(false);
}

// ---- slot 21: the two-way test ---------------------------------------------------------------------------

TEST_F(TestExtension, TwoWayCallbackOnTheOSThreadComesBack) { EXPECT_EQ(call<int32_t>(21), 1); }

}  // namespace
