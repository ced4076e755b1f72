// The walk of a crashing stack over a stack of words laid out by hand:
// frames of framed code, a call through a bad pointer, a leaf of a system
// library, and chains that break.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/core/crash/crash_internal.h"

namespace {

// Code at 0x1000-0x2fff; return addresses (which follow a call) end in 0
// or 8, as the test's code lays them out.
bool isCode(uintptr_t address) { return address >= 0x1000 && address < 0x3000; }
bool followsACall(uintptr_t address) { return address % 8 == 0; }
constexpr qvoCrashCodeQueries kCode = {isCode, followsACall};
constexpr uintptr_t kFirstCode = 0x1000;

// A stack of 32 words; frame(i) is the address of word i.
struct Stack {
  uintptr_t words[32] = {};
  uintptr_t at(int index) const { return reinterpret_cast<uintptr_t>(&words[index]); }
  // A frame at word i: the caller's frame pointer, then the return address.
  void frame(int index, uintptr_t callerFrame, uintptr_t returnAddress) {
    words[index] = callerFrame;
    words[index + 1] = returnAddress;
  }
  qvoCrashStackStart start(uintptr_t instruction, int stackPointer, uintptr_t framePointer) const {
    return {instruction, at(stackPointer), framePointer, at(0), at(32)};
  }
};

std::vector<uintptr_t> walk(const qvoCrashStackStart& start, int capacity = QVO_CRASH_MAX_FRAMES) {
  std::vector<uintptr_t> out(size_t(capacity > 0 ? capacity : 1));
  out.resize(size_t(qvoCrashWalkStack(start, kCode, out.data(), capacity)));
  return out;
}

using Frames = std::vector<uintptr_t>;

TEST(CrashStack, AFaultInAFrameListsTheReturnAddressOfEachFrame) {
  Stack stack;
  stack.words[2] = 0x2abc;  // a local that is code but follows no call: never taken as a caller
  stack.frame(4, stack.at(10), 0x1100);
  stack.frame(10, stack.at(20), 0x1200);
  stack.frame(20, 0, 0x1300);  // the outermost frame: its caller's pointer is 0
  EXPECT_EQ(walk(stack.start(0x1011, 2, stack.at(4))), (Frames{0x1011, 0x1100, 0x1200, 0x1300}));
}

TEST(CrashStack, ACallThroughABadPointerFindsItsCallerOnTopOfTheStack) {
  Stack stack;
  stack.words[3] = 0x1150;  // the return address the call pushed
  stack.frame(6, stack.at(12), 0x1250);
  stack.frame(12, 0, 0x1350);
  EXPECT_EQ(walk(stack.start(0xdead0, 3, stack.at(6))), (Frames{0xdead0, 0x1150, 0x1250, 0x1350}));
}

TEST(CrashStack, AFaultInALeafWithoutAFrameFindsItsCallerOnTopOfTheStack) {
  Stack stack;
  stack.words[1] = 0x1160;
  stack.frame(8, 0, 0x1260);
  EXPECT_EQ(walk(stack.start(0x2011, 1, stack.at(8))), (Frames{0x2011, 0x1160, 0x1260}));
  // A top word that is no code, or code that follows no call, is no caller.
  for (const uintptr_t top : {uintptr_t{0x70}, uintptr_t{0x1163}}) {
    stack.words[1] = top;
    EXPECT_EQ(walk(stack.start(0x2011, 1, stack.at(8))), (Frames{0x2011, 0x1260})) << top;
  }
}

TEST(CrashStack, TheChainEndsWhereItLeavesTheStackStopsClimbingOrMeetsNoCode) {
  struct Case {
    const char* name;
    int next;  // word index of the second frame's pointer, or -1: an address outside the stack
    uintptr_t secondReturn;
    Frames expected;
  };
  const Case cases[] = {
      {"outside the stack", -1, 0x1200, {0x1010, 0x1100}},
      {"not climbing", 2, 0x1200, {0x1010, 0x1100}},
      {"the same frame again", 4, 0x1200, {0x1010, 0x1100}},
      {"no code", 10, 0x8, {0x1010, 0x1100}},
      {"the top two words", 30, 0x1200, {0x1010, 0x1100, 0x1200}},
  };
  for (const Case& c : cases) {
    Stack stack;
    const uintptr_t next = c.next < 0 ? stack.at(31) + 4096 : stack.at(c.next);
    stack.frame(4, next, 0x1100);
    if (c.next >= 0 && c.next != 4) stack.frame(c.next, 0, c.secondReturn);
    EXPECT_EQ(walk(stack.start(0x1010, 0, stack.at(4))), c.expected) << c.name;
  }
}

TEST(CrashStack, AFramePointerOutsideTheStackOrMisalignedReadsNothing) {
  Stack stack;
  stack.frame(4, 0, 0x1100);
  for (const uintptr_t framePointer : {uintptr_t{0}, stack.at(4) + 1, stack.at(32), stack.at(0) - 16})
    EXPECT_EQ(walk(stack.start(0x1010, 0, framePointer)), (Frames{0x1010})) << framePointer;
  // The stack pointer outside the stack: its top word is not read either.
  EXPECT_EQ(walk({0xdead0, stack.at(32), 0, stack.at(0), stack.at(32)}), (Frames{0xdead0}));
}

TEST(CrashStack, TheWalkStopsAtTheCapacity) {
  Stack stack;
  for (int i = 0; i < 30; i += 2) stack.frame(i, stack.at(i + 2), kFirstCode + uintptr_t(i));
  EXPECT_EQ(walk(stack.start(0x1010, 0, stack.at(0)), 4), (Frames{0x1010, 0x1000, 0x1002, 0x1004}));
  EXPECT_EQ(walk(stack.start(0x1010, 0, stack.at(0)), 0), Frames{});
}

}  // namespace
