// Guarded frames over POSIX signals: the alternate signal stacks and the
// fault handler.
//
// The handler serves every thread of the process, from the process's start
// on: the game's, the host's own (the OS thread among them) and those that
// libraries start (a GL driver's). A fault inside a guarded frame reaches it
// on the thread's alternate signal stack (so even an overflowed stack can be
// reported); a fault elsewhere on the faulting stack. The handler does the
// whole report there and ends the process: it never goes back into the
// crashed code, whose locks and half-changed state nothing may trust any
// more.
#include <signal.h>
#include <string.h>  // sigabbrev_np
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "host/core/crash/crash.h"
#include "host/core/crash/crash_internal.h"
#include "host/core/crash/crash_platform.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory_platform.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/trace/debugger_platform.h"
#include "host/stand_in/posix_crash/crash_posix.h"

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackSize = 64 * 1024;

// Per thread. Plain data in the initial TLS block, so that the handler
// reads it without any TLS set-up.
struct ThreadGuards {
  int depth;        // guarded frames the thread is in
  void* altStack;   // mapped here, its lowest page a guard; null when the thread brought its own
  size_t altStackLength;
};
__attribute__((tls_model("initial-exec"))) thread_local ThreadGuards t_guards;

std::mutex g_installLock;
bool g_prepared = false;
bool g_stackPrepared = false;
struct sigaction g_previous[NSIG];

void onFault(int signal, siginfo_t* info, void* context);

// Once per process, and again after a fault passed the previous action
// back: the handlers stay installed whatever SysHandleCpuExceptions says,
// so that an exception the host does not handle is still named on the
// debugger output before it goes on. The crash log's parts are made ready
// with the first install: at the process's start the identity is already
// known and the log goes to the current folder, where the boot will put
// the default drive; each game's main makes them ready again.
void installHandlers() {
  std::lock_guard<std::mutex> hold(g_installLock);
  if (!g_stackPrepared) {
    qvoCrashPrepareStack();
    g_stackPrepared = true;
  }
  if (!g_prepared) {
    qvoCrashLogPrepare();
    g_prepared = true;
  }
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

void enterGuard() {
  installHandlers();
  if (t_guards.depth++ == 0) attachAltStack();
  // The report reads the active stack bounds, which are filled on first
  // asking: never inside the handler.
  qvoStackActiveBounds();
}

void leaveGuard() {
  if (--t_guards.depth <= 0) {
    t_guards.depth = 0;
    detachAltStack();
  }
}

// An exception that application code lets escape stops here, inside the
// frame: std::terminate, whose abort is then reported like any crash.
int32_t callBody(qvoCrashGuardedBody body, void* argument) noexcept { return body(argument); }

}  // namespace

void qvoCrashHandlersInstall_platform() { installHandlers(); }

int32_t qvoCrashRunGuarded_platform(qvoCrashGuardedBody body, void* argument) {
  enterGuard();
  const int32_t result = callBody(body, argument);
  leaveGuard();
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

// The first crash ends the process; a thread that crashes while it is being
// reported waits for that end.
std::atomic<bool> g_ending{false};

void onFault(int signal, siginfo_t* info, void* raw) {
  const int savedErrno = errno;
  if (!raisedHere(signal, info)) {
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

  if (qvoDebuggerAttached_platform() || !qvoDeviceHandlesExceptions()) {
    // Not handled (a setting said so): named on the debugger output, then
    // on to the debugger or the OS.
    char text[QVO_CRASH_TEXT_SIZE];
    qvoCrashFormatText(text, sizeof text, facts, nullptr);
    qvoDebugWriteRaw_platform(text);
    qvoDebugWriteRaw_platform("\nQVO runtime is not handling this exception\n");
    passOn(signal, info);
    errno = savedErrno;
    return;
  }
  if (g_ending.exchange(true))
    for (;;) pause();
  char dumpName[QVO_CRASH_FOLDER_SIZE + 32];
  if (qvoCrashWriteDump(info, context, facts, dumpName, sizeof dumpName) != 0) {
    qvoDebugNoticeRaw_platform("Unhandled exception occurred. Couldn't open dump file ");
    qvoDebugNoticeRaw_platform(dumpName);
    qvoDebugNoticeRaw_platform("\n");
  }
  qvoCrashEndProcess_platform(facts, context);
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
  t_guards.depth = 0;
  detachAltStack();
}
