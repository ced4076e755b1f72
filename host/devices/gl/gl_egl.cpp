// The EGL functions with bookkeeping of their own: the display on the GL
// window, initialisation and termination (the GL window becomes the main
// window's child and back), the host's context, the buffer swap that also
// applies full-screen switches and surface rebuilds and waits for the
// display's refresh where the library does not, and procedure addresses
// made callable for the game.
#include <chrono>

#include "host/core/api/device/device_api.h"
#include "host/core/error/error.h"
#include "host/core/surface/surface.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"
#include "host/devices/gl/gl_api.h"
#include "host/devices/gl/gl_call.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/gl_platform_display.h"
#include "host/devices/gl/gl_swap_pacing.h"
#include "host/devices/gl/gl_warm_up.h"
#include "host/devices/media/media.h"

namespace {

// The media libraries, which a game needs for its music, load on a thread
// of their own a second after the first picture is up, not in the frame
// that starts the music; not sooner, as loading them holds the dynamic
// loader's locks, which the start's new threads and libraries wait for.
void loadMediaLibrariesOnceSettled() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point firstPicture = Clock::now();
  static bool asked = false;
  if (asked || Clock::now() - firstPicture < std::chrono::seconds(1)) return;
  asked = true;
  qvoMediaLoadLibrariesAhead();
}

constexpr uintptr_t kDefaultDisplay = 0;

// The library's display for the GL window: through the window system's
// display when the window has a handle there; else the library's default
// (a platform without windows, such as a surfaceless one).
void* nativeDisplayFor(qvoWindow window) {
  if (qvoWindowGetNativeHandle(window) == 0) return nullptr;
  return qvoGLNativeDisplay_platform();
}

// The library's display: the X11 connection's asked for as X11's (the
// warm-up asks the same way, so both get one display); the default one
// where the platform has no windows, which EGL_PLATFORM may choose (the
// tests' surfaceless displays).
void* libraryDisplay(void* native) {
  if (!native) return QVO_GL_LIBRARY(eglGetDisplay)(nullptr);
  const qvoEglLookups lookups = {
      [](const char* name) { return reinterpret_cast<void*>(QVO_GL_LIBRARY(eglGetProcAddress)(name)); },
      [](void* display, int32_t name) { return QVO_GL_LIBRARY(eglQueryString)(display, name); }};
  if (const qvoEglGetPlatformDisplay platformDisplay = qvoGLX11PlatformDisplayFunction(lookups))
    return qvoGLCall<void*(uint32_t, void*, const void*)>::through(platformDisplay, QVO_EGL_PLATFORM_X11, native,
                                                                    nullptr);
  return QVO_GL_LIBRARY(eglGetDisplay)(native);
}

}  // namespace

void* eglGetDisplay(void* displayId) {
  if (qvoGLBindCount() == 0) qvoGLBind();  // a failure ends the process at the next GL call
  if (qvoGLGetFlavour() == QVO_GL_FLAVOUR_ES1) {
    // Hides the control window of an emulating ES 1.x library, where one is loaded.
    using Enable = void (*)(int32_t);
    if (auto* enable = reinterpret_cast<Enable>(
            qvoGLWrapProc(reinterpret_cast<void*>(QVO_GL_LIBRARY(eglGetProcAddress)("PVRVFrameEnableControlWindow")))))
      enable(0);
  }
  qvoGLWindowState& w = qvoGLWindowStateGet();
  if (!w.window && qvoGLCreateWindow() != 0) {
    qvoGLNoteFailure("the GL window could not be made (no main window)");
    return nullptr;
  }
  if (reinterpret_cast<uintptr_t>(displayId) != kDefaultDisplay) return nullptr;
  void* display = libraryDisplay(nativeDisplayFor(w.window));
  if (!display) qvoGLNoteFailure("eglGetDisplay found no display");
  qvoGLDevice().display = display;
  return display;
}

uint32_t eglInitialize(void* display, int32_t* major, int32_t* minor) {
  qvoGLDevice().eglInitialised = 1;
  qvoGLWindowState& w = qvoGLWindowStateGet();
  qvoWindowSetChild(w.window, &w.previousChild);
  const uint32_t initialised = QVO_GL_LIBRARY(eglInitialize)(display, major, minor);
  if (!initialised) qvoGLNoteFailure("eglInitialize failed");
  return initialised;
}

uint32_t eglMakeCurrent(void* display, void* draw, void* read, void* context) {
  const uint32_t made = QVO_GL_LIBRARY(eglMakeCurrent)(display, draw, read, context);
  if (made && context) qvoGLDevice().contextMade = 1;
  if (made) qvoGLSwapPacingOnMakeCurrent(context != nullptr);
  if (!made && context) qvoGLNoteFailure("eglMakeCurrent failed");
  return made;
}

void qvoGLNoteFailure(const char* step) {
  qvoGLDeviceState& d = qvoGLDevice();
  if (!d.firstFailure) d.firstFailure = step;
}

const char* qvoGLContextFailure() {
  const qvoGLDeviceState& d = qvoGLDevice();
  return d.contextMade ? nullptr : d.firstFailure;
}

uint32_t eglTerminate(void* display) {
  qvoGLDeviceState& d = qvoGLDevice();
  d.eglInitialised = 0;
  d.display = nullptr;
  qvoGLSwapPacingReset();
  const uint32_t result = QVO_GL_LIBRARY(eglTerminate)(display);
  qvoGLWindowState& w = qvoGLWindowStateGet();
  qvoWindowSetChild(w.previousChild, nullptr);
  w.previousChild = nullptr;
  return result;
}

void* eglCreateContext(void* display, void* config, void* shareContext, const int32_t* attributes) {
  // The display's early start made a context like the one asked for: the
  // driver's context creation is off the way to the first picture.
  void* context = qvoGLWarmUpTakeContext(display, shareContext, attributes);
  if (!context) context = QVO_GL_LIBRARY(eglCreateContext)(display, config, shareContext, attributes);
  if (!context) qvoGLNoteFailure("eglCreateContext failed");
  qvoGLDevice().hostContext = context;
  return context;
}

void* eglCreateWindowSurface(void* display, void* config, uintptr_t window, const int32_t* attributes) {
  void* surface = QVO_GL_LIBRARY(eglCreateWindowSurface)(display, config, window, attributes);
  if (!surface) qvoGLNoteFailure(window ? "eglCreateWindowSurface failed" : "there is no GL window to draw on");
  if (surface) qvoGLSwapPacingOnWindowSurface(surface);
  return surface;
}

uint32_t eglDestroyContext(void* display, void* context) {
  qvoGLDeviceState& d = qvoGLDevice();
  if (context == d.hostContext) d.hostContext = nullptr;
  return QVO_GL_LIBRARY(eglDestroyContext)(display, context);
}

uint32_t eglSwapBuffers(void* display, void* surface) {
  // A switch or a rebuild takes this frame's place: the surface the game
  // drew on may be gone.
  if (qvoWindowIsFullscreenPending()) {
    if (qvoWindowApplyFullscreen() != 0) return 0;
    if (qvoWindowTakeToggleRequest()) qvoWindowToggleFullscreen();
    return 1;
  }
  if (qvoGLTakeResizedFlag()) {
    qvoSurfaceRebuild();
    return 1;
  }
  qvoDeviceYield(0);
  // The game is being closed: no frame goes to a display that is gone.
  if (qvoGLNativeDisplayLost_platform()) return 0;
  const qvoSwapPace pace = qvoGLSwapPaceBegin(surface);
  const uint32_t swapped = QVO_GL_LIBRARY(eglSwapBuffers)(display, surface) != 0 ? 1 : 0;
  qvoGLSwapPaceEnd(pace);
  if (swapped) {
    qvoGLWarmUpAfterFirstPicture();
    loadMediaLibrariesOnceSettled();
  }
  return swapped;
}

uint32_t eglSwapInterval(void* display, int32_t interval) {
  const uint32_t set = QVO_GL_LIBRARY(eglSwapInterval)(display, interval);
  if (set) qvoGLSetSwapInterval(interval);
  return set;
}

qvoGLProcedure eglGetProcAddress(const char* name) {
  void* procedure = reinterpret_cast<void*>(QVO_GL_LIBRARY(eglGetProcAddress)(name));
  if (!procedure) return nullptr;
  // The game calls it like any API function: back onto its own stack, with
  // the API lock, when stacks are switched.
  void* callable = qvoStackSwitchEnabled() ? qvoStackMakeThunk(procedure, 8, 0, 0) : qvoGLWrapProc(procedure);
  return reinterpret_cast<qvoGLProcedure>(callable);
}

uintptr_t qvoGLGetNativeWindow() {
  // Without the subsystem nothing may bind the library: a device that is
  // not running.
  if (!qvoGLIsAvailable()) {
    qvoErrorRecord(QVO_DEVICE_GL, QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
    return 0;
  }
  qvoGLWindowState& w = qvoGLWindowStateGet();
  if (!w.window) eglGetDisplay(reinterpret_cast<void*>(kDefaultDisplay));
  return w.window ? qvoWindowGetNativeHandle(w.window) : 0;
}
