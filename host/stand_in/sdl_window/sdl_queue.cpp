// The OS thread's message queue on SDL's event queue. Other threads wake the
// OS thread with user events (SDL_PushEvent is safe from any thread):
// thread messages, window messages and run requests, each a type of its
// own. Everything else SDL reports is translated into window messages.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "host/core/device/identity.h"
#include "host/core/thread/locks/semaphore.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/os_thread/os_thread_platform.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/window_platform.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_translate.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"
#include "host/stand_in/sdl_window/sdl_x11_errors.h"

namespace {

// Registered once per process (SDL keeps the numbers across SDL_Quit).
std::atomic<uint32_t> g_threadMessageType{0};
std::atomic<uint32_t> g_windowMessageType{0};
std::atomic<uint32_t> g_requestType{0};
// Set while the OS thread takes events; a request queued when nobody does
// any more is not waited for.
std::atomic<bool> g_taking{false};
// Raised after every stop of the window system, which drops what was still
// queued: a requester whose request was dropped stops waiting.
std::atomic<uint32_t> g_stops{0};
bool g_videoUp = false;
char g_windowSystemError[256] = "the window system was not started";

// How often a requester looks whether its request was dropped.
constexpr int32_t kRequestCheckMs = 100;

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

// A run request of a thread that may not post: the request lives on the
// requester's stack until `done` is released.
struct RunRequest {
  int32_t (*trampoline)(void*);
  void* context;
  int32_t result;
  qvoSemaphore* done;
};

int pushUserEvent(uint32_t type, uint32_t windowSerial, int32_t code, void* data1, void* data2) {
  if (type == 0 || type == uint32_t(-1)) return EAGAIN;
  SDL_Event event{};
  event.type = type;
  event.user.windowID = windowSerial;
  event.user.code = code;
  event.user.data1 = data1;
  event.user.data2 = data2;
  // SDL_PushEvent is the one SDL call any thread may make.
  const int pushed = SDL_PushEvent(&event);
  return pushed == 1 ? 0 : (pushed == 0 ? ECANCELED : EAGAIN);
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

}  // namespace

bool qvoSdlVideoUp() { return g_videoUp; }

int qvoOSThreadPlatformStart() {
  // Before any other Xlib call: the GL part talks to the X server from the
  // engine thread.
  XInitThreads();
  // Before SDL starts: SDL chains to the handler it found and puts it back
  // when it stops, while its last X errors are still to come in.
  qvoSdlXErrorsInstall();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  g_videoUp = startVideo();
  if (g_videoUp) g_windowSystemError[0] = '\0';
  // Without a display the queue still carries posted calls.
  if (!g_videoUp) QVO_SDL(SDL_Init(SDL_INIT_EVENTS));
  if (g_threadMessageType.load() == 0) {
    const uint32_t base = QVO_SDL(SDL_RegisterEvents(3));
    if (base != uint32_t(-1)) {
      g_windowMessageType.store(base + 1);
      g_requestType.store(base + 2);
      g_threadMessageType.store(base);
    }
  }
  g_pendingHead = g_pendingCount = 0;
  if (g_videoUp) {
    qvoDisplayMode desktop;
    if (qvoDisplayGetCurrent_platform(&desktop) == 0) qvoDesktopSetSize({desktop.width, desktop.height});
    qvoSdlWindowsStart();
  }
  g_taking.store(true);
  return g_videoUp ? 0 : 1;
}

void qvoOSThreadPlatformStop() {
  g_taking.store(false);
  // Requests that came in after the last message was taken are answered
  // without running, so that no requester waits for ever.
  SDL_Event event;
  const uint32_t requestType = g_requestType.load();
  while (requestType && QVO_SDL(SDL_PeepEvents(&event, 1, SDL_GETEVENT, requestType, requestType)) == 1) {
    auto* request = static_cast<RunRequest*>(event.user.data1);
    request->trampoline = nullptr;
    qvoSemPost(request->done);
  }
  if (g_videoUp) qvoSdlWindowsStop();
  QVO_SDL(SDL_Quit());
  qvoSdlXErrorsRemove();
  g_stops.fetch_add(1);
  g_videoUp = false;
  qvoStrLCopy(g_windowSystemError, "the window system was stopped", sizeof g_windowSystemError);
}

const char* qvoOSThreadWindowSystemError() { return g_windowSystemError; }

int qvoOSThreadPostMessage_platform(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return pushUserEvent(g_threadMessageType.load(), 0, int32_t(message), reinterpret_cast<void*>(wParam),
                       reinterpret_cast<void*>(lParam));
}

bool qvoWindowPostMessage_platform(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A message to a window that is gone by the time it is taken is dropped.
  uint32_t serial;
  if (!qvoSdlSerialOf(window, &serial)) return false;
  return pushUserEvent(g_windowMessageType.load(), serial, int32_t(message), reinterpret_cast<void*>(wParam),
                       reinterpret_cast<void*>(lParam)) == 0;
}

int qvoOSThreadGetMessage_platform(qvoOSMessage* out) {
  const uint32_t threadType = g_threadMessageType.load();
  const uint32_t windowType = g_windowMessageType.load();
  const uint32_t requestType = g_requestType.load();
  for (;;) {
    if (g_pendingCount > 0) {
      *out = popPending();
      qvoOSThreadHook(*out);
      return 1;
    }
    SDL_Event event;
    if (!QVO_SDL(SDL_WaitEvent(&event))) return -1;
    if (event.type == threadType) {
      const qvoOSMessage message{nullptr, uint32_t(event.user.code), reinterpret_cast<uintptr_t>(event.user.data1),
                                 reinterpret_cast<intptr_t>(event.user.data2)};
      if (message.message == QVO_MSG_QUIT) return 0;
      if (message.message == QVO_MSG_POSTED_CALL) {
        // A posted call is served at once, ahead of the messages waiting.
        qvoOSThreadHook(message);
        continue;
      }
      pushPending(message);
    } else if (event.type == windowType) {
      if (qvoNativeWindow* window = qvoSdlWindowFromSerial(event.user.windowID))
        pushPending({window, uint32_t(event.user.code), reinterpret_cast<uintptr_t>(event.user.data1),
                     reinterpret_cast<intptr_t>(event.user.data2)});
    } else if (event.type == requestType) {
      auto* request = static_cast<RunRequest*>(event.user.data1);
      request->result = request->trampoline(request->context);
      qvoSemPost(request->done);
    } else {
      // Windows come and go while posted calls run: looked up per event.
      const qvoSdlTranslateContext context{windowOfSdlId, clientSizeOf, qvoSdlFirstTopLevel()};
      qvoOSMessage messages[QVO_SDL_MESSAGES_PER_EVENT];
      const int count = qvoSdlTranslateEvent(event, context, messages, QVO_SDL_MESSAGES_PER_EVENT);
      for (int i = 0; i < count; ++i) pushPending(messages[i]);
    }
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
  if (pushUserEvent(g_requestType.load(), 0, 0, &request, nullptr) == 0) {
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
