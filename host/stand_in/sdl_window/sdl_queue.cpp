// The OS thread's message queue. Other threads queue thread messages,
// window messages and run requests in a queue of our own and wake the OS
// thread through a descriptor of its own; the window system's events are
// translated into window messages; a quit signal or the loss of the display
// becomes a close. The OS thread waits for all of them in one poll: on its
// wake-up descriptor, the X connection and the signal pipe.
//
// No other thread calls into SDL or talks to the X server for the window
// system. SDL's own way to wake a waiting thread (SDL_PushEvent) writes to
// the X server from the pushing thread, which meets a lost display there,
// on a connection nobody can watch (x11_connection_loss.h): the OS thread
// never waits inside SDL, so nothing uses that connection.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <mutex>

#include "host/core/error/identity.h"
#include "host/core/system/semaphore.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/os_thread/os_thread_platform.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/outside_close.h"
#include "host/core/window/window_platform.h"
#include "host/stand_in/posix_signals/quit_signals.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_translate.h"
#include "host/stand_in/sdl_window/sdl_video_driver.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"
#include "host/stand_in/sdl_window/sdl_x11_errors.h"
#include "host/stand_in/sdl_window/x11_connection_loss.h"

namespace {

// A run request of a thread that may not post: the request lives on the
// requester's stack until `done` is released.
struct RunRequest {
  int32_t (*trampoline)(void*);
  void* context;
  int32_t result;
  qvoSemaphore* done;
};

// What other threads queue: a thread message, a message to the window of
// a serial, or a run request.
struct Queued {
  enum class Kind : uint8_t { ThreadMessage, WindowMessage, Request } kind;
  uint32_t windowSerial;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  RunRequest* request;
};

// The queue and its wake-up descriptor (an eventfd) live for the process: a
// thread may queue while the OS thread stops and starts again.
std::mutex g_queueGuard;
std::deque<Queued> g_queue;
std::atomic<int> g_wakeFd{-1};
std::once_flag g_wakeMade;

// Set while the OS thread takes messages; nothing is queued otherwise.
std::atomic<bool> g_taking{false};
// Raised after every stop of the window system, which drops what was still
// queued: a requester whose request was dropped stops waiting.
std::atomic<uint32_t> g_stops{0};
bool g_videoUp = false;
// The loss of the display was turned into a close (OS thread only).
bool g_lossClosed = false;
char g_windowSystemError[256] = "the window system was not started";

// How often a requester looks whether its request was dropped.
constexpr int32_t kRequestCheckMs = 100;
// A video driver whose events the OS thread cannot wait on (Wayland, or X11
// before the first window shows which connection SDL uses) is looked at
// this often.
constexpr int kUnwatchedDriverMs = 10;

// Translated messages not taken yet (OS thread only).
constexpr int kPendingCapacity = 64;
qvoOSMessage g_pending[kPendingCapacity];
int g_pendingHead = 0;
int g_pendingCount = 0;

void pushPending(const qvoOSMessage& message) {
  if (g_pendingCount == kPendingCapacity) return;  // only a flood of text could fill it
  g_pending[(g_pendingHead + g_pendingCount) % kPendingCapacity] = message;
  ++g_pendingCount;
}

qvoOSMessage popPending() {
  const qvoOSMessage message = g_pending[g_pendingHead];
  g_pendingHead = (g_pendingHead + 1) % kPendingCapacity;
  --g_pendingCount;
  return message;
}

// Any thread, and the lost-connection handler: write(2) on an eventfd is
// safe from anywhere.
void wakeOSThread() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(g_wakeFd.load(), &one, sizeof one);
}

int queue(const Queued& item) {
  if (g_wakeFd.load() < 0) return EAGAIN;
  {
    std::lock_guard hold(g_queueGuard);
    // Checked under the guard: the stop empties the queue under it too.
    if (!g_taking.load()) return ECANCELED;
    g_queue.push_back(item);
  }
  wakeOSThread();
  return 0;
}

bool takeQueued(Queued* item) {
  std::lock_guard hold(g_queueGuard);
  if (g_queue.empty()) return false;
  *item = g_queue.front();
  g_queue.pop_front();
  return true;
}

// Everything still queued is dropped; a run request is answered unrun, so
// that no requester waits for ever.
void dropQueued() {
  Queued item;
  while (takeQueued(&item)) {
    if (item.kind != Queued::Kind::Request) continue;
    item.request->trampoline = nullptr;
    qvoSemPost(item.request->done);
  }
}

qvoWindow windowOfSdlId(uint32_t id) { return qvoSdlWindowFromSdlId(id); }

bool clientSizeOf(qvoWindow window, int32_t* width, int32_t* height) {
  return qvoSdlClientSize(window, width, height);
}

bool isInputMessage(uint32_t message) {
  return (message >= QVO_WM_KEYDOWN && message <= 0x0109) || (message >= QVO_WM_MOUSEMOVE && message <= 0x020E);
}

// A display the user can see: X11 (child windows need it), else Wayland.
// SDL would fall back to a driver that shows nothing; only a driver named
// in SDL_VIDEODRIVER (the dummy one of tests) is taken as it is.
bool startVideo() {
  if (qvoX11LossSeen()) {
    qvoStrLCopy(g_windowSystemError, "the display was lost", sizeof g_windowSystemError);
    return false;
  }
  const char* named = getenv("SDL_VIDEODRIVER");
  if (named && *named) {
    if (QVO_SDL(SDL_Init(SDL_INIT_VIDEO)) == 0) return true;
    qvoStrFormat(g_windowSystemError, sizeof g_windowSystemError, "%s: %s", named, QVO_SDL(SDL_GetError()));
    return false;
  }
  char reasons[sizeof g_windowSystemError] = "no display";
  for (const char* driver : {"x11", "wayland"}) {
    // Wayland's client library complains aloud when there is no compositor.
    if (qvoStrCompare(driver, "wayland") == 0 && !getenv("WAYLAND_DISPLAY")) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    const bool up = QVO_SDL(SDL_Init(SDL_INIT_VIDEO)) == 0;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (up) return true;
    const size_t used = qvoStrLen(reasons);
    qvoStrFormat(reasons + used, sizeof reasons - used, "; %s: %s", driver, QVO_SDL(SDL_GetError()));
  }
  qvoStrLCopy(g_windowSystemError, reasons, sizeof g_windowSystemError);
  return false;
}

// The window system is there to be asked: up, and its display not lost.
bool windowSystemLive() { return g_videoUp && !g_lossClosed; }

// The queued items in order: thread and window messages become pending
// messages, posted calls and run requests run at once, ahead of the
// messages waiting. False when the quit message came.
bool runQueued() {
  Queued item;
  while (takeQueued(&item)) {
    switch (item.kind) {
      case Queued::Kind::ThreadMessage: {
        const qvoOSMessage message{nullptr, item.message, item.wParam, item.lParam};
        if (message.message == QVO_MSG_QUIT) return false;
        if (message.message == QVO_MSG_POSTED_CALL)
          qvoOSThreadHook(message);
        else
          pushPending(message);
        break;
      }
      case Queued::Kind::WindowMessage:
        // A message to a window that is gone by now is dropped.
        if (qvoNativeWindow* window = qvoSdlWindowFromSerial(item.windowSerial))
          pushPending({window, item.message, item.wParam, item.lParam});
        break;
      case Queued::Kind::Request:
        item.request->result = item.request->trampoline(item.request->context);
        qvoSemPost(item.request->done);
        break;
    }
  }
  return true;
}

// Quit signals and the display's loss, each a close of the game.
void closeFromOutside() {
  int signals[16];
  for (int count; (count = qvoQuitSignalsTake(signals, 16)) > 0;)
    for (int i = 0; i < count; ++i) qvoWindowCloseFromOutside(qvoQuitSignalName(signals[i]));
  if (qvoX11LossSeen() && !g_lossClosed) {
    g_lossClosed = true;
    // Nothing more is asked of the server: every window keeps its record.
    if (g_videoUp) qvoSdlWindowsDetach();
    qvoWindowCloseFromOutside("The display was lost");
  }
}

// SDL's events, translated into pending messages while there is room.
void pumpWindowSystem() {
  if (!windowSystemLive()) return;
  QVO_SDL(SDL_PumpEvents());
  const qvoSdlTranslateContext context{windowOfSdlId, clientSizeOf, qvoSdlFirstTopLevel()};
  SDL_Event event;
  while (g_pendingCount + QVO_SDL_MESSAGES_PER_EVENT <= kPendingCapacity &&
         QVO_SDL(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) == 1) {
    qvoOSMessage messages[QVO_SDL_MESSAGES_PER_EVENT];
    const int count = qvoSdlTranslateEvent(event, context, messages, QVO_SDL_MESSAGES_PER_EVENT);
    for (int i = 0; i < count; ++i) pushPending(messages[i]);
  }
}

// Whether the window system holds events already read from the server.
bool windowSystemHoldsEvents() {
  if (!windowSystemLive()) return false;
  if (QVO_SDL(SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))) return true;
  Display* display = qvoSdlXDisplay();
  return display && QVO_SDL(XPending(display)) > 0;
}

// Sleeps until something may have come: a wake-up, the server's data, a
// signal.
void waitForWork() {
  pollfd watched[3];
  int count = 0;
  watched[count++] = {g_wakeFd.load(), POLLIN, 0};
  if (qvoQuitSignalsFd() >= 0) watched[count++] = {qvoQuitSignalsFd(), POLLIN, 0};
  int timeoutMs = -1;
  if (windowSystemLive()) {
    if (Display* display = qvoSdlXDisplay())
      watched[count++] = {ConnectionNumber(display), POLLIN, 0};
    else if (qvoStrCompare(QVO_SDL(SDL_GetCurrentVideoDriver()), "dummy") != 0)
      timeoutMs = kUnwatchedDriverMs;
  }
  poll(watched, nfds_t(count), timeoutMs);  // an interruption only looks once more
}

void takeWakeUps() {
  uint64_t count;
  [[maybe_unused]] const ssize_t got = read(g_wakeFd.load(), &count, sizeof count);
}

}  // namespace

bool qvoSdlVideoUp() { return windowSystemLive(); }

bool qvoSdlVideoTriesX11() {
  const char* named = getenv("SDL_VIDEODRIVER");
  return !named || !*named || qvoStrICompare(named, "x11") == 0;
}

int qvoOSThreadPlatformStart() {
  std::call_once(g_wakeMade, [] { g_wakeFd.store(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)); });
  if (g_wakeFd.load() < 0) {
    qvoStrLCopy(g_windowSystemError, "the OS thread has no wake-up descriptor", sizeof g_windowSystemError);
    return 1;
  }
  // Before any other Xlib call: the GL part talks to the X server from the
  // engine thread (and may have made Xlib thread-safe already, before its
  // start ahead of the game).
  XInitThreads();
  // Before SDL opens its connections: a loss wakes the OS thread.
  qvoX11LossInstall();
  qvoX11LossSetWake(wakeOSThread);
  // Before SDL starts: SDL chains to the handler it found and puts it back
  // when it stops, while its last X errors are still to come in.
  qvoSdlXErrorsInstall();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  g_videoUp = startVideo();
  if (g_videoUp) g_windowSystemError[0] = '\0';
  g_pendingHead = g_pendingCount = 0;
  if (g_videoUp) {
    qvoDisplayMode desktop;
    if (qvoDisplayGetCurrent_platform(&desktop) == 0) qvoDesktopSetSize({desktop.width, desktop.height});
    qvoSdlWindowsStart();
  }
  // Nothing was queued while nobody took messages: the queue starts empty.
  g_taking.store(true);
  return g_videoUp ? 0 : 1;
}

void qvoOSThreadPlatformStop() {
  {
    std::lock_guard hold(g_queueGuard);
    g_taking.store(false);
  }
  // Requests that came in after the last message was taken are answered
  // without running, so that no requester waits for ever.
  dropQueued();
  if (g_videoUp) qvoSdlWindowsStop();
  // After a loss SDL's teardown would talk to the server through its own
  // wake-up connection, which no handler of ours watches: SDL is left as
  // it is for the little time the process has left.
  if (!qvoX11LossSeen()) QVO_SDL(SDL_Quit());
  qvoSdlXErrorsRemove();
  g_stops.fetch_add(1);
  g_videoUp = false;
  qvoStrLCopy(g_windowSystemError, "the window system was stopped", sizeof g_windowSystemError);
}

const char* qvoOSThreadWindowSystemError() { return g_windowSystemError; }

int qvoOSThreadPostMessage_platform(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return queue({Queued::Kind::ThreadMessage, 0, message, wParam, lParam, nullptr});
}

bool qvoWindowPostMessage_platform(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A message to a window that is gone by the time it is taken is dropped.
  uint32_t serial;
  if (!qvoSdlSerialOf(window, &serial)) return false;
  return queue({Queued::Kind::WindowMessage, serial, message, wParam, lParam, nullptr}) == 0;
}

int qvoOSThreadGetMessage_platform(qvoOSMessage* out) {
  if (g_wakeFd.load() < 0) return -1;  // nothing could ever wake the thread
  for (;;) {
    if (g_pendingCount > 0) {
      *out = popPending();
      qvoOSThreadHook(*out);
      return 1;
    }
    // The wake-up count first: a wake-up that comes while the thread looks
    // at its queue makes the next wait return at once.
    takeWakeUps();
    if (!runQueued()) return 0;
    closeFromOutside();
    pumpWindowSystem();
    if (g_pendingCount > 0 || windowSystemHoldsEvents()) continue;
    waitForWork();
  }
}

void qvoOSThreadDispatch_platform(const qvoOSMessage& message) {
  qvoNativeWindow* window = message.window;
  if (!window || !qvoWindowIsLive_platform(window) || !window->procedure) return;
  if (!window->enabled && isInputMessage(message.message)) return;
  window->procedure(window, message.message, message.wParam, message.lParam);
}

bool qvoOSThreadRequest_platform(int32_t (*trampoline)(void*), void* context, int32_t* result) {
  if (!g_taking.load()) return false;
  const uint32_t stops = g_stops.load();
  RunRequest request{trampoline, context, 0, qvoSemCreate(0)};
  if (!request.done) return false;
  bool ran = false;
  if (queue({Queued::Kind::Request, 0, 0, 0, 0, &request}) == 0) {
    for (;;) {
      if (qvoSemWait(request.done, kRequestCheckMs) == 0) {
        ran = request.trampoline != nullptr;
        break;
      }
      if (g_stops.load() != stops) break;  // dropped with the queue
    }
    if (ran && result) *result = request.result;
  }
  qvoSemClose(request.done);
  return ran;
}
