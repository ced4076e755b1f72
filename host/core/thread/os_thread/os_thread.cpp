// The OS thread's life: started first by the entry point, it brings the
// window system up on itself (the window system is used from this thread
// only), then takes messages until the quit message.
#include "host/core/thread/os_thread/os_thread.h"

#include <atomic>
#include <cstdlib>

#include "host/core/error/error_report.h"
#include "host/core/system/semaphore.h"
#include "host/core/thread/os_thread/os_thread_internal.h"
#include "host/core/thread/os_thread/os_thread_platform.h"
#include "host/core/thread/thread_platform.h"

namespace {

qvoNativeThread g_thread = 0;
std::atomic<bool> g_running{false};
// Set while the thread's message loop runs: a poster whose call nobody
// will take any more gets it back instead of waiting for ever.
std::atomic<bool> g_serving{false};
// For the life of the process: the thread's window system is up, and the
// thread has ended (its last act).
qvoSemaphore* g_ready = nullptr;
qvoSemaphore* g_ended = nullptr;
// A thread that did not end within the stop's limit; the next start waits
// for it, so that two threads never use the window system at once.
bool g_abandoned = false;

// The window system may need a while to connect; one that takes longer
// than this is taken for one that will not answer.
constexpr int32_t kReadyLimitMs = 10000;
constexpr int32_t kStopLimitMs = 200;
constexpr int32_t kAbandonedLimitMs = 5000;

void* osThreadMain(void*) {
  qvoOSThreadState().threadId.store(qvoNativeThreadId_platform());
  g_serving.store(true);
  qvoOSThreadPlatformStart();
  qvoSemPost(g_ready);

  qvoOSMessage message;
  while (qvoOSThreadGetMessage_platform(&message) > 0) {
    if (!message.window && message.message == QVO_MSG_WAIT_SEM)
      qvoOSThreadWaitSem(int32_t(message.wParam), int32_t(message.lParam));
    qvoOSThreadDispatch_platform(message);
  }

  g_serving.store(false);
  // A call published just before the loop ended still runs, so its poster
  // is not left waiting.
  qvoOSThreadRunPending();
  qvoOSThreadPlatformStop();
  // A thread the stop left behind gives up its identity only here.
  qvoOSThreadState().threadId.store(0);
  qvoSemPost(g_ended);
  return nullptr;
}

// A thread left behind by the stop still tears its window system down; the
// process's own exit handlers (the window system's among them) must not run
// beside that, so the exit waits for it within the same limit a restart does.
void waitForAbandonedThread() {
  if (g_abandoned) qvoSemWait(g_ended, kAbandonedLimitMs);
}

}  // namespace

bool qvoOSThreadServing() { return g_serving.load(); }

void qvoOSThreadHook(const qvoOSMessage& message) {
  if (!message.window && message.message == QVO_MSG_POSTED_CALL) qvoOSThreadRunPending();
}

int qvoOSThreadStart() {
  if (g_running.load()) return 0;
  if (!g_ready) g_ready = qvoSemCreate(0);
  if (!g_ended) g_ended = qvoSemCreate(0);
  if (!g_ready || !g_ended) return 1;
  qvoOSThreadAwaitLeftBehind();
  qvoSemDrain(g_ready);
  qvoSemDrain(g_ended);
  if (const int error = qvoNativeThreadStart_platform(&g_thread, osThreadMain, nullptr, 0); error != 0) {
    qvoErrorReport("CreateThread error=%d", error);
    return 1;
  }
  g_running.store(true);
  if (qvoSemWait(g_ready, kReadyLimitMs) != 0) {
    qvoErrorReport("No window can be made: the window system did not answer within %d s", kReadyLimitMs / 1000);
    return QVO_OS_THREAD_WINDOW_SYSTEM_LATE;
  }
  return 0;
}

void qvoOSThreadStop() {
  if (!g_running.load()) return;
  qvoOSThreadPostMessage_platform(QVO_MSG_QUIT, 0, 0);
  const bool ended = qvoSemWait(g_ended, kStopLimitMs) == 0;
  g_running.store(false);
  g_serving.store(false);
  if (ended) {
    qvoNativeThreadJoin_platform(g_thread);
  } else {
    // Left behind (the process is ending); it is still the thread that owns
    // the window system until it ends by itself.
    qvoNativeThreadDetach_platform(g_thread);
    g_abandoned = true;
    static const bool exitWaits = std::atexit(waitForAbandonedThread) == 0;
    (void)exitWaits;
  }
}

void qvoOSThreadAwaitLeftBehind() {
  if (!g_abandoned) return;
  qvoSemWait(g_ended, kAbandonedLimitMs);
  g_abandoned = false;
}

qvoOSThreadBlock& qvoOSThreadState() {
  static qvoOSThreadBlock state;
  return state;
}

bool qvoOSThreadRunning() { return g_running.load(); }

bool qvoOSThreadIsCurrent() {
  const uint32_t id = qvoOSThreadState().threadId.load();
  return id != 0 && id == qvoNativeThreadId_platform();
}
