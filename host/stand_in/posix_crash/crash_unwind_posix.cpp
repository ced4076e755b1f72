// The stack of an abort, by the unwind tables, from inside the signal
// handler. abort() (a failed assert and std::terminate end in it, an
// uncaught exception in std::terminate) raises its signal from libc's own
// functions, which keep no frame pointer: the chain of frame pointers the
// fault walk follows starts from whatever libc left in the register and
// ends at once. Their unwind tables are whole, though, and so are those of
// the code that called abort on purpose, so libgcc's unwinder reads the
// way from the handler through the signal frame, libc's raise and abort
// (and the exception machinery, for a throw) into that code.
//
// It is safe in the handler where the fault walk's reasons against it do
// not hold: with glibc 2.35 or later it finds the tables through the
// lock-free _dl_find_object and allocates nothing, and an abort never
// comes from a call through a bad pointer. What it sets up once per
// process is done ahead, in ordinary code.
#include <unwind.h>

#include "host/stand_in/posix_crash/crash_posix.h"

namespace {

struct Walk {
  uintptr_t interrupted;  // where the signal stopped the thread
  uintptr_t* out;
  int capacity;
  int count;
  bool reached;
};

_Unwind_Reason_Code step(_Unwind_Context* context, void* raw) {
  auto* walk = static_cast<Walk*>(raw);
  int beforeInstruction = 0;
  const uintptr_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (address == 0) return _URC_END_OF_STACK;
  // The handler's own frames and the signal frame come first; the frame
  // the signal interrupted is the one at its exact instruction.
  if (!walk->reached) {
    if (address != walk->interrupted || !beforeInstruction) return _URC_NO_REASON;
    walk->reached = true;
  }
  walk->out[walk->count++] = address;
  return walk->count < walk->capacity ? _URC_NO_REASON : _URC_END_OF_STACK;
}

_Unwind_Reason_Code stopAtOnce(_Unwind_Context*, void*) { return _URC_END_OF_STACK; }

}  // namespace

void qvoCrashUnwindPrepare() { _Unwind_Backtrace(stopAtOnce, nullptr); }

int qvoCrashUnwindFromSignal(uintptr_t interrupted, uintptr_t* out, int capacity) {
  if (capacity <= 0) return 0;
  Walk walk = {interrupted, out, capacity, 0, false};
  _Unwind_Backtrace(step, &walk);
  return walk.count;
}
