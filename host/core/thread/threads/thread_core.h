// The thread core: every application thread (the engine thread and the
// threads the game creates through the thread extension) has a record here,
// carries per-thread host state, and takes part in the suspend handshake
// that parks application threads while the application is paused.
#pragma once

#include <cstdint>

struct qvoThreadYieldState;

constexpr int QVO_THREAD_TABLE_SIZE = 128;
constexpr int32_t QVO_THREAD_DESCRIPTOR_BASE = 4000;  // 4000-4127

struct qvoThreadTlsBlock;

using qvoThreadFunction = int32_t (*)(void* userData);
using qvoThreadExitCallback = void (*)();

// One per application thread, from its creation until it is reaped.
struct qvoThreadRecord {
  uint32_t osThreadId;
  uint8_t detached;
  uint8_t cancelled;
  uint8_t exiting;    // a cancelled thread leaving at an API call
  uint8_t finished;
  uint8_t suspended;  // waiting outside the engine (lock, semaphore, join, event wait)
  int32_t exitValue;
  qvoThreadExitCallback exitCallback;  // run when the thread's function returns
  qvoThreadTlsBlock* tls;
  // A join is waiting for the OS thread: an OS thread is joined exactly once.
  uint8_t joining;
};

// Per thread, in the thread-local slot of the thread core.
struct qvoThreadTlsBlock {
  qvoThreadRecord* record;
  qvoThreadYieldState* yieldState;
  void* stackSwitchRecord;  // filled once application stacks exist
};

// ---- core (subsystem ThreadCore) ----------------------------------------------
// Start, on the engine thread: the engine thread becomes an application
// thread and takes the API lock, which it keeps whenever it runs host code.
int qvoThreadCoreInit();
int qvoThreadCoreTerminate();

// Per-thread start and end of the host state, on the thread itself.
int qvoThreadAttach();
void qvoThreadDetach();

// The calling thread's record; null when ThreadCore is off or the caller
// is no application thread.
qvoThreadRecord* qvoThreadGetCurrent();
// 4000 + slot of a record.
int32_t qvoThreadDescriptorOf(const qvoThreadRecord* record);
// The application thread count (the engine thread included).
int32_t qvoThreadCount();

// The single-threaded flag: set by stack switching when the host runs one
// thread only; the thread extension is then unavailable.
void qvoThreadSetSingleThreaded(bool singleThreaded);
bool qvoThreadIsSingleThreaded();

// ---- life of application threads ---------------------------------------------------
// The loader's wait at the end of the run, on the engine thread with the
// API lock held: other threads are cancelled (unless the engine thread
// exited without cancelling them) and every one is awaited and reaped.
// A cancelled thread leaves at its next API call that takes the API lock or
// at its semaphore wait; one that makes neither keeps the wait going, for
// at most limitMs (-1: no limit). Threads the engine thread left running on
// purpose (it exited without cancelling them) are waited for without
// limit. The number of threads still running when the wait gave up (with
// none running, the finished ones whose OS threads a join still waits
// for); 0 when every one ended.
int qvoThreadWaitAll(int32_t limitMs = -1);

// Ends the calling application thread. With cancelOthers every other thread
// is detached and cancelled first. A created thread ends here and never
// returns; the engine thread leaves the application stack through the
// handler the loader installs (without one the call returns).
void qvoThreadExit(int32_t cancelOthers, int32_t exitCode);
using qvoThreadEngineExitHandler = void (*)(int32_t exitCode);
void qvoThreadSetEngineExitHandler(qvoThreadEngineExitHandler handler);

// The cancellation point of the call bracket: a cancelled application
// thread that is not exiting yet is marked exiting and ended here.
void qvoThreadCancellationPoint();

// Ends a yield early: the target thread (null for every thread) when it is
// inside qvoDeviceYield gets its end-yield mark and a wake-up.
void qvoThreadWake(qvoThreadRecord* target);

// ---- suspend handshake ----------------------------------------------------------
void qvoThreadMarkSuspended();
void qvoThreadMarkResumed();

// Around a wait or a slow OS call of an application thread: while the scope
// lasts the API lock is let go and the thread counts as outside the engine,
// so other threads run host code and a suspend does not wait for it. At its
// end the thread parks first if a suspend is requested, then takes the lock
// back as deep as it held it.
class qvoThreadOutsideEngine {
 public:
  qvoThreadOutsideEngine();
  ~qvoThreadOutsideEngine();
  qvoThreadOutsideEngine(const qvoThreadOutsideEngine&) = delete;
  qvoThreadOutsideEngine& operator=(const qvoThreadOutsideEngine&) = delete;

 private:
  int lockDepth_;
};
// Raises the suspend request and waits until every other application thread
// is parked: 0, or 1 when timeoutMs (-1 no limit) ran out first. The
// request stays raised until qvoThreadResumeAll.
int qvoThreadSuspendOthers(int32_t timeoutMs);
void qvoThreadResumeAll();
void qvoThreadParkIfRequested(bool unlockApi);
void qvoThreadWaitResume(bool unlockApi);
void qvoThreadDrainResume();

// ---- thread-local slots ------------------------------------------------------------
