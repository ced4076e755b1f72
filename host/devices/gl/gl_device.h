// The GL device (device 20): its state, the GL window under the EGL
// surface, full screen through a popup window, and the GL suspend and
// resume events. Host-internal; the game's functions are in gl_api.h.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/window/window_messages.h"

constexpr const char* QVO_GL_WINDOW_CLASS = "qvoGLWndClass";

// The GL subsystem's start (0 or 1) and stop.
int qvoGLInit();
int qvoGLTerminate();

// The GL subsystem runs and eglInitialize was called: a full-screen switch
// may be applied at once.
bool qvoGLIsReady();
// The OpenGL ES 2.0 flavour, the only one that switches to full screen.
bool qvoGLIsAngle();
// The window under the EGL surface (the popup while in full screen); null
// before the first eglGetDisplay.
qvoWindow qvoGLGetWindow();
// The GL window was resized, or full screen ended; clears the flag.
bool qvoGLTakeResizedFlag();
// Creates the GL window as a hidden child filling the main window (once).
// 0, or 1 when it exists already or cannot be made.
int qvoGLCreateWindow();
// Enters full screen in `mode` (a popup of the mode's size) or, with null,
// leaves it. Application threads only: else 1.
int32_t qvoGLSetFullscreen(const qvoDisplayMode* mode);
// The GL suspend and then resume event, on the calling application thread,
// when EGL is initialised. 1 off application threads or for ES 1.x.
int32_t qvoGLSendSuspendResume();
// SysGlesSuspendWithApp: the GL events bracket an application pause.
bool qvoGLSuspendsWithApp();

intptr_t qvoGLWndProc(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- the state the EGL functions keep ------------------------------------------------------
struct qvoGLDeviceState {  // state block 10
  void* display;      // of the last eglGetDisplay
  void* hostContext;  // of the last eglCreateContext
  uint8_t eglInitialised;
  uint8_t property2;
  uint8_t suspendWithApp;
  uint8_t contextMade;       // a context of the game's was made current
  const char* firstFailure;  // the first EGL step of the game's that failed, or null
};
qvoGLDeviceState& qvoGLDevice();

// Notes an EGL step of the game's that failed, unless one failed before.
void qvoGLNoteFailure(const char* step);
// Why the game got no OpenGL ES context: the first step that failed, when
// the game's EGL steps failed and no context of its ever became current;
// null otherwise (it had one, asked for none, or was closed before it
// tried). Read before the GL subsystem stops.
const char* qvoGLContextFailure();

struct qvoGLWindowState {
  qvoWindow window;         // the GL window
  qvoWindow windowed;       // the child kept aside while the popup stands in
  bool wasMaximised;
  qvoWindow previousChild;  // the main window's child eglInitialize displaced
};
qvoGLWindowState& qvoGLWindowStateGet();

// ---- procedure trampolines ---------------------------------------------------------------
// One trampoline per distinct procedure (null for null). They are kept for
// the life of the process, so a procedure pointer the game holds stays
// callable after eglTerminate. Null, reported, when all are taken.
void* qvoGLWrapProc(void* procedure);
constexpr int QVO_GL_PROC_TRAMPOLINES = 256;

// ---- platform ------------------------------------------------------------------------------
// The window system's display for EGL (its own connection, made once);
// null without one.
void* qvoGLNativeDisplay_platform();
// For the display's start ahead of the game (gl_warm_up.h), on the boot's
// thread before the window system starts: what gives the native display
// the GL window will draw through (to be called on the warm-up's thread),
// made ready for that thread; null where the window system will not use
// it (another driver is named, or there is no display to connect to).
void* (*qvoGLWarmUpDisplaySource_platform())();
// The display is lost (its server ended): nothing may be drawn on it.
bool qvoGLNativeDisplayLost_platform();
// Waits until the display's server has taken in every request sent on the
// connection EGL draws through: a software renderer's picture is on the
// screen then. Nothing on a lost display.
void qvoGLNativeAwaitServer_platform();
