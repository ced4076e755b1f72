#include <fenv.h>
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstring>
#include <thread>
#include <vector>

#include "host/core/memory/memory.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/test/stack_test_fixture.h"

namespace {

using FibreTest = StackTest;

// What an entry saw of its own stack.
struct Seen {
  uintptr_t local = 0;
  AddressRange fibre;
  AddressRange active;
  std::vector<int> steps;
};

int32_t recordAndReturn(void* raw) {
  auto* seen = static_cast<Seen*>(raw);
  int local = 0;
  seen->local = addressOf(&local);
  seen->fibre = currentFibreRange();
  seen->active = activeBoundsRange();
  return 41;
}

TEST_F(FibreTest, RunsTheEntryOnItsOwnStackAndFreesTheEntry) {
  Seen seen;
  qvoFibreContext* context = qvoFibreCreate(recordAndReturn, 64 * 1024, &seen, nullptr, true);
  ASSERT_NE(context, nullptr);
  const AddressRange stack = {context->stackBase, context->stackBase + uintptr_t(context->stackSize)};
  EXPECT_EQ(context->parent, qvoFibreMain());

  EXPECT_EQ(qvoFibreRun(context), 41);
  EXPECT_TRUE(stack.holds(seen.local));
  EXPECT_EQ(seen.fibre.low, stack.low);
  // The crash handler's view of the stack follows the switch, and back.
  EXPECT_EQ(seen.active.low, stack.low);
  EXPECT_EQ(seen.active.high, stack.high);
  EXPECT_TRUE(activeBoundsRange().holds(&seen));
  EXPECT_EQ(qvoFibreCurrent(), qvoFibreMain());

  // Its entry is free again: two more fit beside the main context.
  qvoFibreContext* a = qvoFibreCreate(recordAndReturn, 16 * 1024, &seen, nullptr, false);
  qvoFibreContext* b = qvoFibreCreate(recordAndReturn, 16 * 1024, &seen, nullptr, false);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  qvoFibreRun(a);
  qvoFibreRun(b);
}

TEST_F(FibreTest, AThirdFibreBesideTheMainContextIsRefused) {
  Seen seen;
  qvoFibreContext* a = qvoFibreCreate(recordAndReturn, 16 * 1024, &seen, nullptr, false);
  qvoFibreContext* b = qvoFibreCreate(recordAndReturn, 16 * 1024, &seen, nullptr, true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(qvoFibreCreate(recordAndReturn, 16 * 1024, &seen, nullptr, false), nullptr);
  EXPECT_EQ(qvoFibreRun(b), 41);
  qvoFibreContext* c = qvoFibreCreate(recordAndReturn, 16 * 1024, &seen, nullptr, false);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(qvoFibreRun(a), 41);
  EXPECT_EQ(qvoFibreRun(c), 41);
}

TEST_F(FibreTest, RefusesWhatCannotRun) {
  Seen seen;
  EXPECT_EQ(qvoFibreCreate(nullptr, 16 * 1024, &seen, nullptr, false), nullptr);
  EXPECT_EQ(qvoFibreCreate(recordAndReturn, 64, &seen, nullptr, false), nullptr);  // no room for a frame
  EXPECT_EQ(qvoFibreRun(nullptr), -1);
  EXPECT_EQ(qvoFibreRun(qvoFibreMain()), -1);
  qvoFibreContext stray{};
  EXPECT_EQ(qvoFibreRun(&stray), -1);
  qvoFibreResume(&stray);  // not an entry of this thread: nothing happens
  EXPECT_EQ(qvoFibreCurrent(), qvoFibreMain());
}

// Switches back to the main context half-way; Run resumes it to the end.
int32_t yieldOnce(void* raw) {
  auto* seen = static_cast<Seen*>(raw);
  seen->steps.push_back(1);
  qvoFibreResume(qvoFibreMain());
  seen->steps.push_back(3);
  return 7;
}

TEST_F(FibreTest, ResumeSwitchesBackAndForth) {
  Seen seen;
  qvoFibreContext* context = qvoFibreCreate(yieldOnce, 16 * 1024, &seen, nullptr, false);
  ASSERT_NE(context, nullptr);
  qvoFibreResume(context);
  seen.steps.push_back(2);
  EXPECT_FALSE(context->finished);
  EXPECT_EQ(qvoFibreRun(context), 7);
  EXPECT_EQ(seen.steps, (std::vector<int>{1, 2, 3}));
}

int32_t exitEarly(void* raw) {
  auto* seen = static_cast<Seen*>(raw);
  seen->steps.push_back(1);
  qvoFibreContext* self = qvoFibreCurrent();
  qvoFibreExit(self, 99);  // the current context as target: nothing happens
  seen->steps.push_back(2);
  qvoFibreExit(nullptr, 5);  // to the parent, for good
  seen->steps.push_back(3);
  return 6;
}

TEST_F(FibreTest, ExitEndsTheContextWithItsValue) {
  Seen seen;
  qvoFibreContext* context = qvoFibreCreate(exitEarly, 16 * 1024, &seen, nullptr, false);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(qvoFibreRun(context), 5);
  EXPECT_EQ(seen.steps, (std::vector<int>{1, 2}));
}

TEST_F(FibreTest, ExitOnAThreadThatNeverSwitchedDoesNothing) {
  bool returned = false;
  std::thread other([&] {
    ASSERT_EQ(qvoFibreThreadInit(), 0);
    qvoFibreExit(qvoFibreMain(), 3);
    qvoFibreExit(nullptr, 3);
    returned = qvoFibreCurrent() == qvoFibreMain() && !qvoFibreMain()->finished;
    qvoFibreThreadTerminate();
  });
  other.join();
  EXPECT_TRUE(returned);
  // And without any block at all.
  std::thread bare([] { qvoFibreExit(nullptr, 1); });
  bare.join();
}

TEST_F(FibreTest, SuppliedStackMemoryIsUsedClearedAndKept) {
  std::vector<unsigned char> memory(32 * 1024, 0xAB);
  Seen seen;
  qvoFibreContext* context = qvoFibreCreate(recordAndReturn, uint32_t(memory.size()), &seen, memory.data(), false);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->ownsStack, 0);
  EXPECT_EQ(memory[0], 0);  // cleared before use
  EXPECT_EQ(qvoFibreRun(context), 41);
  const AddressRange range = {reinterpret_cast<uintptr_t>(memory.data()),
                              reinterpret_cast<uintptr_t>(memory.data() + memory.size())};
  EXPECT_TRUE(range.holds(seen.local));
}

TEST_F(FibreTest, GuardedStacksAreNamedForCrashReports) {
  Seen seen;
  qvoFibreContext* context = qvoFibreCreate(recordAndReturn, 20000, &seen, nullptr, true);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->stackSize % 4096, 0);  // whole pages, so the base sits on the guard page
  qvoGuardedRegionInfo info{};
  ASSERT_TRUE(qvoGuardedRegionFind(reinterpret_cast<void*>(context->stackBase), &info));
  EXPECT_STREQ(info.name, "Stack");
  qvoFibreRun(context);
}

// Rounding modes are per context: each side keeps its own MXCSR and x87
// control word across switches.
struct Rounding {
  int fibreX87 = -1, mainX87 = -1;
  unsigned fibreMxcsr = 0;
};

int32_t roundUpward(void* raw) {
  auto* r = static_cast<Rounding*>(raw);
  fesetround(FE_UPWARD);  // both the x87 control word and MXCSR
  qvoFibreResume(qvoFibreMain());
  r->fibreX87 = fegetround();
  r->fibreMxcsr = _mm_getcsr() & 0x6000u;
  return 0;
}

TEST_F(FibreTest, SwitchKeepsEachContextsFloatingPointControl) {
  ASSERT_EQ(fegetround(), FE_TONEAREST);
  Rounding r;
  qvoFibreContext* context = qvoFibreCreate(roundUpward, 16 * 1024, &r, nullptr, false);
  ASSERT_NE(context, nullptr);
  qvoFibreResume(context);
  r.mainX87 = fegetround();
  const unsigned mainMxcsr = _mm_getcsr() & 0x6000u;
  qvoFibreRun(context);
  EXPECT_EQ(r.mainX87, FE_TONEAREST);
  EXPECT_EQ(mainMxcsr, 0u);
  EXPECT_EQ(r.fibreX87, FE_UPWARD);
  EXPECT_EQ(r.fibreMxcsr, 0x4000u);  // round up
  EXPECT_EQ(fegetround(), FE_TONEAREST);
}

// Values that live in callee-saved registers across a switch survive it.
int32_t clobberRegisters(void*) {
  __asm__ volatile("xor %%ebx, %%ebx\n\txor %%r12d, %%r12d\n\txor %%r13d, %%r13d\n\t"
                   "xor %%r14d, %%r14d\n\txor %%r15d, %%r15d" ::: "rbx", "r12", "r13", "r14", "r15");
  qvoFibreResume(qvoFibreMain());
  return 0;
}

TEST_F(FibreTest, SwitchKeepsCalleeSavedRegisters) {
  qvoFibreContext* context = qvoFibreCreate(clobberRegisters, 16 * 1024, nullptr, nullptr, false);
  ASSERT_NE(context, nullptr);
  uint64_t kept[5];
  register uint64_t rbx __asm__("rbx") = 0x1111;
  register uint64_t r12 __asm__("r12") = 0x2222;
  register uint64_t r13 __asm__("r13") = 0x3333;
  register uint64_t r14 __asm__("r14") = 0x4444;
  register uint64_t r15 __asm__("r15") = 0x5555;
  // The switch is an ordinary call for the compiler, which keeps these
  // registers live across it only because the callee must preserve them.
  __asm__ volatile("" : "+r"(rbx), "+r"(r12), "+r"(r13), "+r"(r14), "+r"(r15));
  qvoFibreResume(context);
  __asm__ volatile("" : "+r"(rbx), "+r"(r12), "+r"(r13), "+r"(r14), "+r"(r15));
  kept[0] = rbx;
  kept[1] = r12;
  kept[2] = r13;
  kept[3] = r14;
  kept[4] = r15;
  qvoFibreRun(context);
  EXPECT_EQ(kept[0], 0x1111u);
  EXPECT_EQ(kept[1], 0x2222u);
  EXPECT_EQ(kept[2], 0x3333u);
  EXPECT_EQ(kept[3], 0x4444u);
  EXPECT_EQ(kept[4], 0x5555u);
}

}  // namespace
