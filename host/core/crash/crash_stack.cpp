// The walk of a crashing thread's stack by its chain of frame pointers.
// Every function of the host and the game that sets up a stack frame keeps
// its frame pointer (the build asks for it), so each frame starts with the
// caller's frame pointer and the return address above it:
//   [fp]     the caller's frame pointer
//   [fp + 8] the return address into the caller
// The walk reads nothing but the word on top of the stack and those two
// words of each frame, and only inside the stack the thread was known to
// run on: it runs in a signal handler, where an unmapped address would end
// the process.
#include "host/core/crash/crash_internal.h"

namespace {

constexpr uintptr_t kWord = sizeof(uintptr_t);

bool inside(const qvoCrashStackStart& start, uintptr_t address, uintptr_t bytes) {
  return address % kWord == 0 && address >= start.limit && address <= start.base &&
         start.base - address >= bytes;
}

uintptr_t wordAt(uintptr_t address) { return *reinterpret_cast<const uintptr_t*>(address); }

}  // namespace

int qvoCrashWalkStack(const qvoCrashStackStart& start, const qvoCrashCodeQueries& code, uintptr_t* out,
                      int capacity) {
  if (capacity <= 0) return 0;
  int count = 0;
  out[count++] = start.instruction;
  // No frame of its own yet: a leaf function pushes nothing before it
  // returns, and a call through a bad pointer has just pushed the return
  // address. Anywhere else the top word is a local, which follows no call.
  if (count < capacity && inside(start, start.stackPointer, kWord)) {
    const uintptr_t top = wordAt(start.stackPointer);
    if (code.isCode(top) && code.followsACall(top)) out[count++] = top;
  }
  // Frames lie above the stack pointer, each above the one before.
  uintptr_t frame = start.framePointer;
  uintptr_t floor = start.stackPointer;
  while (count < capacity && frame >= floor && inside(start, frame, 2 * kWord)) {
    const uintptr_t returnAddress = wordAt(frame + kWord);
    if (!code.isCode(returnAddress)) break;
    out[count++] = returnAddress;
    floor = frame + 2 * kWord;
    frame = wordAt(frame);
  }
  return count;
}
