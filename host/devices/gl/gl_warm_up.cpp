// The EGL display's start on a thread of its own (see gl_warm_up.h).
#include "host/devices/gl/gl_warm_up.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/core/thread/thread_platform.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/gl_library_internal.h"
#include "host/devices/gl/gl_library_platform.h"

namespace {

using GetDisplay = void* (*)(void*);
using Initialize = uint32_t (*)(void*, int32_t*, int32_t*);
using Terminate = uint32_t (*)(void*);

// Plain data, with no destructor: a process that ends with the thread
// still running (an exit from elsewhere) ends without waiting for it.
struct WarmUp {
  qvoNativeThread thread;
  char eglPath[QVO_GL_LIBRARY_PATH_SIZE];
  void* (*nativeDisplay)();
  // Written by the thread, read only after it was joined.
  void* library;
  void* display;
  bool initialised;
};
WarmUp g_warmUp;
// Set while a thread may run: the binding looks at it first, and only its
// first look after a start pays for the join, under the guard.
std::atomic<bool> g_running{false};
std::mutex g_joinGuard;

void* warmUp(void*) {
  WarmUp& w = g_warmUp;
  // Kept open for the life of the process, as the binding keeps it: the
  // display made here outlives this thread.
  w.library = qvoGLLibraryOpen_platform(w.eglPath);
  if (!w.library) return nullptr;
  auto getDisplay = reinterpret_cast<GetDisplay>(qvoGLLibrarySymbol_platform(w.library, "eglGetDisplay"));
  auto initialize = reinterpret_cast<Initialize>(qvoGLLibrarySymbol_platform(w.library, "eglInitialize"));
  if (!getDisplay || !initialize) return nullptr;
  // Without its native display the game's would be another one.
  void* native = w.nativeDisplay();
  if (!native) return nullptr;
  w.display = getDisplay(native);
  int32_t major = 0, minor = 0;
  w.initialised = w.display && initialize(w.display, &major, &minor) != 0;
  return nullptr;
}

}  // namespace

void qvoGLWarmUpStartForBoot() {
  void* (*nativeDisplay)() = qvoGLWarmUpDisplaySource_platform();
  if (!nativeDisplay) return;
  char path[QVO_GL_LIBRARY_PATH_SIZE];
  qvoGLDefaultLibraryPath(QVO_GL_FLAVOUR_ES2, 1, path);
  qvoGLWarmUpStart(path, nativeDisplay);
}

void qvoGLWarmUpStart(const char* eglPath, void* (*nativeDisplay)()) {
  if (g_running.load() || !eglPath || !eglPath[0] || !nativeDisplay) return;
  WarmUp& w = g_warmUp;
  qvoStrLCopy(w.eglPath, eglPath, sizeof w.eglPath);
  w.nativeDisplay = nativeDisplay;
  w.library = w.display = nullptr;
  w.initialised = false;
  if (qvoNativeThreadStart_platform(&w.thread, warmUp, nullptr, 0) != 0) return;
  g_running.store(true);
}

void qvoGLWarmUpFinish() {
  if (!g_running.load()) return;
  std::lock_guard hold(g_joinGuard);
  if (!g_running.load()) return;
  qvoNativeThreadJoin_platform(g_warmUp.thread);
  g_running.store(false);
}

void qvoGLWarmUpRelease() {
  qvoGLWarmUpFinish();
  WarmUp& w = g_warmUp;
  if (!w.initialised) return;
  w.initialised = false;
  if (auto terminate = reinterpret_cast<Terminate>(qvoGLLibrarySymbol_platform(w.library, "eglTerminate")))
    terminate(w.display);
  w.display = nullptr;
}
