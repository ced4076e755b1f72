// Guarded frames over POSIX signals: the alternate signal stacks and the
// fault handler.
//
// A guarded frame keeps a recovery point. A fault inside it reaches the
// handler on the thread's alternate signal stack (so even an overflowed
// stack can be reported); the handler takes the facts, writes the dump and
// jumps back to the frame. Everything else of the report runs there, on a
// normal stack, where locks and the file API are safe to use.
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "host/core/debug/debug_platform.h"
#include "host/core/device/crash/crash.h"
#include "host/core/device/crash/crash_internal.h"
#include "host/core/device/crash/crash_platform.h"
#include "host/core/device/device_core.h"
#include "host/core/device/error.h"
#include "host/core/device/error_report.h"
#include "host/core/system/api_lock.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/memory/memory_platform.h"
#include "host/core/thread/stack/stack_switch_internal.h"
#include "host/stand_in/posix_crash/crash_posix.h"

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackSize = 64 * 1024;

struct Guard {
  sigjmp_buf recovery;
  Guard* outer;
  // Filled by the handler before it jumps back.
  qvoCrashFacts facts;
  int dumpFailed;
  char dumpName[64];
  volatile sig_atomic_t reporting;  // a fault now is not recovered: the report itself failed
  // The thread's state at the frame's entry, put back after a crash: the
  // interrupted code may have left it half changed.
  qvoStackSwitchRecord* switchRecord;
  qvoStackSwitchRecord savedSwitchRecord;
  int apiLockDepth;
  int32_t recordingCounter;
  uint8_t internalCallDepth;
  void* report;  // the report's entry, through a thunk where the host uses them
};

// Per thread. Plain data in the initial TLS block, so that the handler
// reads it without any TLS set-up.
struct ThreadGuards {
  Guard* innermost;
  int depth;
  void* altStack;  // mapped here, its lowest page a guard; null when the thread brought its own
  size_t altStackLength;
};
__attribute__((tls_model("initial-exec"))) thread_local ThreadGuards t_guards;

std::mutex g_installLock;
struct sigaction g_previous[NSIG];

void onFault(int signal, siginfo_t* info, void* context);

// Once per process, and again after a fault passed the previous action
// back: the handlers stay installed whatever SysHandleCpuExceptions says,
// so that an exception the host does not handle is still named on the
// debugger output before it goes on.
void installHandlers() {
  std::lock_guard<std::mutex> hold(g_installLock);
  for (int signal : kFaultSignals) {
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onFault) continue;
    struct sigaction ours = {};
    ours.sa_sigaction = onFault;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&ours.sa_mask);
    for (int other : kFaultSignals) sigaddset(&ours.sa_mask, other);
    sigaction(signal, &ours, &g_previous[signal]);
  }
}

void attachAltStack() {
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  const size_t page = qvoPageSize_platform();
  const size_t length = kAltStackSize + page;
  void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  // Without one, a fault is handled on the faulting stack while it has room.
  if (mapped == MAP_FAILED) return;
  stack_t ours = {};
  ours.ss_sp = static_cast<char*>(mapped) + page;
  ours.ss_size = kAltStackSize;
  if (mprotect(mapped, page, PROT_NONE) != 0 || sigaltstack(&ours, nullptr) != 0) {
    munmap(mapped, length);
    return;
  }
  t_guards.altStack = mapped;
  t_guards.altStackLength = length;
}

void detachAltStack() {
  if (!t_guards.altStack) return;
  stack_t off = {};
  off.ss_flags = SS_DISABLE;
  if (sigaltstack(&off, nullptr) != 0) return;  // still running on it: it stays
  munmap(t_guards.altStack, t_guards.altStackLength);
  t_guards.altStack = nullptr;
  t_guards.altStackLength = 0;
}

// The report of a crash recovered in `guard`, as a call from application
// code into the host: on the thread's own stack, with the API lock.
void reportFromFrame(Guard* guard) {
  qvoApiLock();
  if (guard->dumpFailed) qvoErrorReport("Unhandled exception occurred. Couldn't open dump file %s", guard->dumpName);
  qvoCrashReport(guard->facts, false);
  qvoApiUnlock();
}

void enterGuard(Guard* guard) {
  installHandlers();
  if (t_guards.depth++ == 0) attachAltStack();
  // The dump reads the active stack bounds, which are filled on first asking:
  // never inside the handler.
  qvoStackActiveBounds();
  guard->outer = t_guards.innermost;
  guard->dumpFailed = 0;
  guard->dumpName[0] = '\0';
  guard->reporting = 0;
  guard->switchRecord = qvoStackThreadRecord();
  if (guard->switchRecord) guard->savedSwitchRecord = *guard->switchRecord;
  guard->apiLockDepth = qvoApiLockReleaseAll();
  qvoApiLockRestore(guard->apiLockDepth);
  const qvoThreadDeviceState* state = qvoDeviceThreadState();
  guard->recordingCounter = state ? state->recordingCounter : 0;
  guard->internalCallDepth = state ? state->internalCallDepth : 0;
  void* report = qvoStackMakeThunk(reinterpret_cast<void*>(&reportFromFrame), 0, 0, 0);
  guard->report = report ? report : reinterpret_cast<void*>(&reportFromFrame);
}

void leaveGuard(Guard* guard) {
  t_guards.innermost = guard->outer;
  if (--t_guards.depth <= 0) {
    t_guards.depth = 0;
    detachAltStack();
  }
}

int32_t recoverAndReport(Guard* guard) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // The stack-switch record as at the frame's entry (the fault may have hit
  // inside a thunk call, on the host side), the stack bounds that go with
  // it, the API lock as deep as then, and error recording as then.
  if (guard->switchRecord && guard->switchRecord == qvoStackThreadRecord())
    *guard->switchRecord = guard->savedSwitchRecord;
  qvoStackActivateContextBounds(qvoFibreCurrent());
  qvoApiLockReleaseAll();
  qvoApiLockRestore(guard->apiLockDepth);
  if (qvoThreadDeviceState* state = qvoDeviceThreadState()) {
    state->recordingCounter = guard->recordingCounter;
    state->internalCallDepth = guard->internalCallDepth;
  }
  reinterpret_cast<void (*)(Guard*)>(guard->report)(guard);
  // Back only when nothing ended the thread's run.
  leaveGuard(guard);
  return guard->facts.kind;
}

// An exception that application code lets escape stops here, inside the
// frame: std::terminate, whose abort is then reported like any crash. It
// must never unwind past the frame, whose recovery point would be gone.
int32_t callBody(qvoCrashGuardedBody body, void* argument) noexcept { return body(argument); }

}  // namespace

int32_t qvoCrashRunGuarded_platform(qvoCrashGuardedBody body, void* argument) {
  Guard guard;
  enterGuard(&guard);
  if (sigsetjmp(guard.recovery, 1) != 0) return recoverAndReport(&guard);
  t_guards.innermost = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const int32_t result = callBody(body, argument);
  leaveGuard(&guard);
  return result;
}

namespace {

// Hands the fault on to the action that was there before ours: a fault of
// an instruction happens again as soon as the handler returns, a signal
// sent or raised is raised again (it waits, blocked, until the handler
// returns). By default the process dies by the signal, as it would without
// the host.
void passOn(int signal, const siginfo_t* info) {
  sigaction(signal, &g_previous[signal], nullptr);
  if (!info || info->si_code <= 0) raise(signal);
}

// A fault of an instruction, or an abort the process raised itself
// (abort(), a failed assert, std::terminate): not a signal another process
// sent.
bool raisedHere(int signal, const siginfo_t* info) {
  if (!info) return false;
  if (signal == SIGABRT) return info->si_code > 0 || info->si_pid == getpid();
  return info->si_code > 0;
}

void onFault(int signal, siginfo_t* info, void* raw) {
  const int savedErrno = errno;
  Guard* guard = t_guards.innermost;
  if (!guard || guard->reporting || !raisedHere(signal, info)) {
    passOn(signal, info);
    errno = savedErrno;
    return;
  }
  const auto* context = static_cast<const ucontext_t*>(raw);
  const qvoThreadDeviceState* state = qvoDeviceThreadState();
  qvoCrashFacts facts;
  facts.kind = qvoCrashKindOfSignal(signal);
  facts.address = context ? reinterpret_cast<const void*>(context->uc_mcontext.gregs[REG_RIP]) : nullptr;
  facts.accessed = facts.kind == QVO_CRASH_MEMORY ? info->si_addr : nullptr;
  facts.apiFunction = state ? state->currentApiFunction : nullptr;
  facts.signalName = sigabbrev_np(signal);

  if (qvoDebuggerAttached_platform() || !qvoDeviceBlock().exceptionHandling) {
    // Not handled: named on the debugger output, then on to the debugger
    // or the OS. Guarded regions are not looked up here: their list is
    // behind a lock.
    char text[QVO_CRASH_TEXT_SIZE];
    qvoCrashFormatText(text, sizeof text, facts, nullptr);
    qvoDebugWriteRaw_platform(text);
    qvoDebugWriteRaw_platform("\nQVO runtime is not handling this exception\n");
    passOn(signal, info);
    errno = savedErrno;
    return;
  }
  guard->facts = facts;
  guard->dumpFailed = qvoCrashWriteDump(info, context, facts, guard->dumpName, sizeof guard->dumpName);
  guard->reporting = 1;
  siglongjmp(guard->recovery, 1);
}

}  // namespace

int32_t qvoCrashKindOfSignal(int signal) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS: return QVO_CRASH_MEMORY;
    // Only integer division traps here (floating point exceptions are
    // masked), so all of SIGFPE is the floating point kind.
    case SIGFPE: return QVO_CRASH_FLOAT;
    case SIGILL: return QVO_CRASH_ILLEGAL;
    default: return QVO_CRASH_OTHER;
  }
}

void qvoCrashGuardsAbandon_platform() {
  t_guards.innermost = nullptr;
  t_guards.depth = 0;
  detachAltStack();
}
